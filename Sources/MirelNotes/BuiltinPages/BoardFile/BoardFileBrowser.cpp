/*
 * Lists board documents and swaps the list for an editor when one is opened. The database's
 * documentsChanged signal drives refreshList, which filters and sorts the documents, rebuilds the
 * rows and picks the list, the spinner or the empty state. Rows take their counts from a cache
 * checked against the modification time, so an unchanged board is not parsed again at each signal.
 * openBoard and showList switch between the two pages and look after the single editor. Rows and
 * editors are hidden at once but deleted later, because a click inside them may be what led there.
 */
#include "BoardFileBrowser.h"

#include "MirelNotes/PluginHost/BuiltinPageFactory.h"
#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SpinnerCard.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Database/BoardFile.h"
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Database/TextCollation.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/NoteNaming.h"
#include "MirelNotesCore/Platform/AtomicFile.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double browserToastSeconds = 4;

QLabel* browserLabel(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(text);
    // Titles come from documents, and plain text keeps Qt from reading markup in them: "<b>x</b>"
    // shows as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1").arg(PluginPalette::css(color)));
    // The mouse goes to the widget below, so a row's button gets the click wherever on its text it
    // lands.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel* browserIcon(const QString& name, const QColor& color, int size)
{
    auto* icon = new QLabel;
    icon->setPixmap(SymbolIcons::icon(name, color).pixmap(size, size));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return icon;
}

} // namespace

BoardFileBrowser::BoardFileBrowser(MarkdownDB& db, std::optional<QString> scopePath, Theme theme,
                                             PageServices services, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
    , m_scopePath(std::move(scopePath))
    , m_theme(theme)
    , m_services(services)
{
    setObjectName(QStringLiteral("boardFileBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pages = new QStackedWidget;
    // The list page must be added first: showList goes back to it by index 0.
    m_pages->addWidget(makeListPage());
    m_editorPage = new QWidget;
    m_editorLayout = new QVBoxLayout(m_editorPage);
    m_editorLayout->setContentsMargins(0, 0, 0, 0);
    m_editorLayout->setSpacing(0);
    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 4, 12, 4);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("boardsBackButton"));
    back->setAutoRaise(true);
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back->setIcon(SymbolIcons::icon(QStringLiteral("chevron.left"), PluginPalette::color(m_theme, SemanticToken::accent)));
    back->setIconSize(QSize(10, 10));
    back->setText(QStringLiteral("Boards"));
    back->setFont(ShadeStyle::font(11));
    back->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }")
                            .arg(PluginPalette::css(PluginPalette::color(m_theme, SemanticToken::accent))));
    connect(back, &QToolButton::clicked, this, &BoardFileBrowser::showList);
    headerRow->addWidget(back);
    headerRow->addStretch(1);
    m_editorLayout->addWidget(header);
    m_pages->addWidget(m_editorPage);
    layout->addWidget(m_pages);
    connect(&m_db, &MarkdownDB::documentsChanged, this, &BoardFileBrowser::refreshList);
    // The signal reports only later changes, so the first fill is made by hand. It needs the list
    // page, whose layouts and stacked states it writes to.
    refreshList();
}

BoardFileBrowser::~BoardFileBrowser() = default;

std::function<std::unique_ptr<QWidget>(MarkdownDB&, const std::optional<QString>&, Theme)>
BoardFileBrowser::maker(PageServices services)
{
    // The services are captured by value, so the maker can be kept after the argument it came from
    // is gone.
    return [services](MarkdownDB& db, const std::optional<QString>& scopePath, Theme theme) {
        return std::make_unique<BoardFileBrowser>(db, scopePath, theme, services);
    };
}

QList<MarkdownDocument> BoardFileBrowser::boardFiles(const QHash<QUrl, MarkdownDocument>& documents,
                                                          const std::optional<QString>& scopePath)
{
    std::optional<QString> prefix;
    // The closing slash keeps out folders that merely begin alike: "/notes/work" becomes
    // "/notes/work/", which "/notes/workshop/a.md" does not start with.
    if (scopePath)
        prefix = scopePath->endsWith(QLatin1Char('/')) ? *scopePath : *scopePath + QLatin1Char('/');
    QList<MarkdownDocument> boards;
    for (const MarkdownDocument& document : documents) {
        if (!document.frontMatter.contains(QStringLiteral("kanban-plugin")))
            continue;
        if (prefix && !document.id.path().startsWith(*prefix))
            continue;
        boards.append(document);
    }
    // The documents come out of a hash in no useful order, so the order the user sees is made
    // here.
    const TextCollation collation;
    std::stable_sort(boards.begin(), boards.end(), [&](const MarkdownDocument& a, const MarkdownDocument& b) {
        return collation.localizedStandardCompare(a.title, b.title) < 0;
    });
    return boards;
}

std::optional<BoardFileBrowser::Counts> BoardFileBrowser::countsOf(const MarkdownDocument& document)
{
    QString text = document.body;
    if (text.isEmpty()) {
        const NoteFileReadResult read = NoteFileCodec::read(document.id.toLocalFile());
        // A file that can't be read counts as empty text, and the parser decides what becomes of
        // it.
        text = read.note ? read.note->text : QString();
    }
    const std::optional<BoardFile> board = BoardFile::parse(text);
    if (!board)
        return std::nullopt;
    // Three columns with 2, 0 and 3 cards give 3 columns and 5 cards; an empty column still counts
    // as a column.
    Counts counts{board->columns.size(), 0};
    for (const BoardFile::Column& column : board->columns)
        counts.cards += column.cards.size();
    return counts;
}

QString BoardFileBrowser::sampleBoardText()
{
    // The front matter carries the key that boardFiles looks for; without it the new file would
    // not be listed.
    return QStringLiteral("---\n\nkanban-plugin: board\n\n---\n\n## Backlog\n\n- [ ] First card\n    Add details here\n"
                          "- [ ] Second card\n\n\n## In Progress\n\n- [ ] Active task\n    - [ ] Sub-task 1\n"
                          "    - [ ] Sub-task 2\n\n\n## Done\n\n- [x] Completed item\n");
}

QWidget* BoardFileBrowser::makeListPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_message = browserLabel(QString(), ShadeStyle::font(11), PluginPalette::color(m_theme, SemanticToken::warning));
    m_message->setObjectName(QStringLiteral("boardsMessage"));
    m_message->setWordWrap(true);
    m_message->setContentsMargins(16, 8, 16, 0);
    // Hidden also means "no message": lastMessage goes by this state and not by the text, which
    // stays in the label.
    m_message->hide();
    column->addWidget(m_message);
    m_listModes = new QStackedWidget;
    m_emptyState = makeEmptyState();
    m_listModes->addWidget(m_emptyState);
    m_indexingState = SpinnerCard::centredPage(QStringLiteral("boardsIndexingState"), isDark(m_theme));
    m_listModes->addWidget(m_indexingState);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("boardsList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(16, 16, 16, 16);
    m_rowsLayout->setSpacing(8);
    // This stretch keeps the rows at the top and must stay the last item: refreshList inserts the
    // rows before it and leaves it alone when clearing.
    m_rowsLayout->addStretch(1);
    scroll->setWidget(m_rows);
    m_list = scroll;
    m_listModes->addWidget(scroll);
    column->addWidget(m_listModes, 1);
    return page;
}

QWidget* BoardFileBrowser::makeEmptyState()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("boardsEmptyState"));
    auto* column = new QVBoxLayout(page);
    column->setSpacing(12);
    column->addStretch(1);
    const QColor muted = PluginPalette::color(m_theme, SemanticToken::muted);
    QLabel* icon = browserIcon(QStringLiteral("rectangle.3.group"), muted, 30);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel* title = browserLabel(QStringLiteral("No board files found"), ShadeStyle::font(13), muted);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    // Rich text we build ourselves: the key in a code style, nothing from a file.
    auto* hint = new QLabel(QStringLiteral("Create a .md file with <code>kanban-plugin: board</code> in front matter"));
    hint->setTextFormat(Qt::RichText);
    hint->setFont(ShadeStyle::font(10));
    hint->setStyleSheet(QStringLiteral("color: %1").arg(PluginPalette::css(muted)));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);
    auto* create = new QPushButton(QStringLiteral("Create Sample Board"));
    create->setObjectName(QStringLiteral("createSampleBoard"));
    create->setFlat(true);
    create->setCursor(Qt::PointingHandCursor);
    create->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }")
                              .arg(PluginPalette::css(PluginPalette::color(m_theme, SemanticToken::accent))));
    connect(create, &QPushButton::clicked, this, &BoardFileBrowser::createSampleBoard);
    column->addWidget(create, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// The answer is reused as long as the modification time is the same. A text that is no board is
// remembered too, as an entry without counts, so it isn't parsed again at each refresh either. A
// changed document overwrites its entry, which leaves one for each URL.
std::optional<BoardFileBrowser::Counts> BoardFileBrowser::cachedCounts(const MarkdownDocument& document)
{
    const auto found = m_counts.constFind(document.id);
    if (found != m_counts.constEnd() && found->modifiedAt == document.modifiedAt)
        return found->counts;
    const std::optional<Counts> counts = countsOf(document);
    m_counts.insert(document.id, {document.modifiedAt, counts});
    return counts;
}

QWidget* BoardFileBrowser::makeRow(const MarkdownDocument& document)
{
    auto* row = new QPushButton;
    row->setObjectName(QStringLiteral("boardRow"));
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(QStringLiteral("#boardRow { background: %1; border: none; border-radius: 8px; text-align: left; }")
                           .arg(PluginPalette::css(PluginPalette::color(m_theme, SemanticToken::surface))));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 12, 12, 12);
    line->setSpacing(12);
    const QColor muted = PluginPalette::color(m_theme, SemanticToken::muted);
    line->addWidget(browserIcon(QStringLiteral("rectangle.3.group"), PluginPalette::color(m_theme, SemanticToken::accent), 18));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = browserLabel(document.title, ShadeStyle::font(13, QFont::Bold),
                                 PluginPalette::color(m_theme, SemanticToken::foreground));
    title->setObjectName(QStringLiteral("boardRowTitle"));
    texts->addWidget(title);
    // A document with the key whose text does not parse still gets a row that can be clicked, just
    // without counts.
    if (const std::optional<Counts> counts = cachedCounts(document)) {
        auto* countRow = new QHBoxLayout;
        countRow->setSpacing(8);
        QLabel* columns = browserLabel(QStringLiteral("%1 columns").arg(counts->columns), ShadeStyle::font(10), muted);
        columns->setObjectName(QStringLiteral("boardRowColumns"));
        QLabel* cards = browserLabel(QStringLiteral("%1 cards").arg(counts->cards), ShadeStyle::font(10), muted);
        cards->setObjectName(QStringLiteral("boardRowCards"));
        countRow->addWidget(columns);
        countRow->addWidget(cards);
        countRow->addStretch(1);
        texts->addLayout(countRow);
    }
    line->addLayout(texts, 1);
    line->addWidget(browserIcon(QStringLiteral("chevron.right"), muted, 10));
    // The click handler needs its own copy: the document belongs to m_listed, which the next
    // refresh replaces while this row may still be waiting for deletion.
    const QUrl url = document.id;
    row->setMinimumHeight(line->sizeHint().height()); // a button sizes to its own label, not its layout
    connect(row, &QPushButton::clicked, this, [this, url] { openBoard(url); });
    return row;
}

void BoardFileBrowser::refreshList()
{
    m_listed = boardFiles(m_db.documents(), m_scopePath);
    // The last item is the stretch, so clearing stops at one: with three rows the count runs 4, 3,
    // 2, 1, taking the front item each time.
    while (m_rowsLayout->count() > 1) {
        QLayoutItem* item = m_rowsLayout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater(); // the click that led here may still be running
        }
        // takeAt gives up ownership of the layout item, so it is deleted here. The item does not
        // own its widget, which goes separately.
        delete item;
    }
    for (qsizetype at = 0; at < m_listed.size(); ++at)
        m_rowsLayout->insertWidget(int(at), makeRow(m_listed.at(at)));
    // Boards already found win over the spinner, so they can be opened while indexing goes on.
    // Only an empty list asks whether the index is still being built.
    if (!m_listed.isEmpty())
        m_listModes->setCurrentWidget(m_list);
    else
        m_listModes->setCurrentWidget(m_db.isIndexing() ? m_indexingState : m_emptyState);
}

void BoardFileBrowser::openBoard(const QUrl& url)
{
    // One board can be opened over another. The old editor leaves the layout first, so it takes no
    // room beside the new one while its deletion is pending.
    if (m_editor) {
        m_editorLayout->removeWidget(m_editor);
        m_editor->hide();
        m_editor->deleteLater();
    }
    m_editor = new BoardFileView(m_db, url, m_theme, m_services);
    m_editorLayout->addWidget(m_editor, 1);
    m_pages->setCurrentWidget(m_editorPage);
    setProperty(BuiltinPageFactory::ownTitleRowProperty, true); // the board's top bar
}

void BoardFileBrowser::showList()
{
    if (m_editor) {
        m_editorLayout->removeWidget(m_editor);
        m_editor->hide();
        m_editor->deleteLater(); // the back button's click is still running
        // Cleared so that editor() reports none and the next openBoard doesn't touch a widget that
        // is already gone.
        m_editor = nullptr;
    }
    m_pages->setCurrentIndex(0);
    setProperty(BuiltinPageFactory::ownTitleRowProperty, false);
}

void BoardFileBrowser::createSampleBoard()
{
    // cleanPath drops a trailing slash, so "/notes/work/" and "/notes/work" both give
    // "/notes/work/Board.md" below when that name is free. A root that is no local file gives an
    // empty string, which the next check catches.
    const QString folder = m_scopePath ? QDir::cleanPath(*m_scopePath) : m_db.primaryRoot().toLocalFile();
    if (folder.isEmpty()) {
        tell(QStringLiteral("The sample board was not created: there is no folder to put it in."));
        return;
    }
    const QString name = NoteNaming::freeName(folder, QStringLiteral("Board"), QStringLiteral(".md"));
    const QString path = folder + QLatin1Char('/') + name;
    // On failure the page stays as it is: nothing is indexed or opened, and the user is told the
    // name and the reason.
    if (const std::optional<AtomicFile::Failure> failure = AtomicFile::createNew(path, sampleBoardText().toUtf8())) {
        tell(QStringLiteral("The sample board was not created: \"%1\" could not be written: %2").arg(name, failure->reason));
        return;
    }
    // A success takes away the message that an earlier failed try left.
    m_message->hide();
    const QUrl url = QUrl::fromLocalFile(path);
    m_db.reindex({url});
    openBoard(url);
}

QString BoardFileBrowser::lastMessage() const
{
    // isHidden asks whether the label itself was hidden, not whether it is on screen, so a message
    // can still be read while the editor page covers the list.
    return m_message->isHidden() ? QString() : m_message->text();
}

// Says it in two places: the toast is given a duration, while the label above the list stays until
// a sample board is written successfully.
void BoardFileBrowser::tell(const QString& message)
{
    m_message->setText(message);
    m_message->show();
    m_services.appState.toast(message, browserToastSeconds, ToastKind::warning);
}
