/*
 * Shows a board file as a row of columns, while a BoardDocument does the reading and writing.
 * Actions in columns, cards and the panel reach the document through callbacks, and its
 * boardChanged signal leads to showBoard, which renews the top bar, moves open body texts to new
 * card ids and rebuilds the columns. Those widgets are thrown away at a rebuild, so selection,
 * open texts and drag state live in m_shared. A rebuild during a drag waits for its end, and
 * columns are made in batches as scrolling needs them.
 */
#include "BoardFileView.h"

#include "MirelNotes/BuiltinPages/BoardFile/BoardColumnSummary.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardSourceEditor.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileCard.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileDetailPanel.h"
#include "MirelNotes/BuiltinPages/Shared/CardsInSight.h"

#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/Hairline.h"
#include "MirelNotes/Ui/PlainTextLabel.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Database/BoardDocument.h"
#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Notes/NoteStore.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// How long the toast of a message stays up; the line under the top bar stays longer.
constexpr double boardToastSeconds = 4;
constexpr int boardPanelWidth = 320;
constexpr qsizetype boardSummaryTitleLength = 10;
// Columns made at a time as they come into sight.
constexpr qsizetype boardColumnBatch = 4;
// The viewport's width taken before the board is shown: a wide screen's.
constexpr int boardFirstSightWidth = 1920;

QFont boardMonospace(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

// The id of the first card with the title, or none.
std::optional<QString> cardTitled(const BoardFile& board, const QString& title)
{
    for (const BoardFile::Column& column : board.columns) {
        for (const BoardFile::Card& card : column.cards) {
            if (card.title == title)
                return card.id;
        }
    }
    return std::nullopt;
}

} // namespace

BoardFileView::BoardFileView(MarkdownDB& db, const QUrl& fileUrl, Theme theme, PageServices services,
                                       QWidget* parent)
    : QWidget(parent)
    , m_db(db)
    , m_url(fileUrl)
    , m_theme(theme)
    , m_services(services)
    , m_document(std::make_unique<BoardDocument>(db, fileUrl))
{
    setObjectName(QStringLiteral("boardFileView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_modes = new QStackedWidget;
    // The order fixes the indexes that showBoard switches between: 0 is the empty state, 1 the
    // board.
    m_modes->addWidget(makeEmptyState());
    m_modes->addWidget(makeBoardPage());
    layout->addWidget(m_modes);
    // Connected after the pages are made, since tell writes to m_message, and before the first
    // read, so that a message sent by it is shown.
    connect(m_document.get(), &BoardDocument::message, this, &BoardFileView::tell);
    // Quitting may end the program before the page is hidden or destroyed.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &BoardFileView::saveOpenBodies);
    // The first read is shown once, below, whether or not it gave a board.
    m_document->loadBoard();
    connect(m_document.get(), &BoardDocument::boardChanged, this, &BoardFileView::showBoard);
    showBoard();
}

BoardFileView::~BoardFileView()
{
    // The panel's last edit and the open body editors' texts reach the file;
    // the view no longer shows anything.
    m_document->disconnect(this);
    // The document is a member and is gone before the QWidget base deletes the panel as a child,
    // so the panel's waiting edit has to go out here.
    if (m_panel)
        m_panel->flush();
    saveOpenBodies();
}

// Closing the board's tab or page, or showing another one, hides the view: a
// body typed in a card's editor is saved then, not left in a hidden editor.
void BoardFileView::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, for example when the window is minimized.
    // The editors stay open then, and their texts are left in them.
    if (!event->spontaneous() && !m_shared.editingBodies.isEmpty())
        saveOpenBodies();
    QWidget::hideEvent(event);
}

void BoardFileView::saveOpenBodies()
{
    // The texts are taken out of m_shared before the first update. An update can signal a board
    // change, and followOpenBodies then edits m_shared.editingBodies, which would disturb a loop
    // running over it. It also means that a second call finds nothing to save again.
    const QHash<QString, QString> open = std::exchange(m_shared.editingBodies, {});
    for (auto it = open.begin(); it != open.end(); ++it)
        m_document->updateCardBody(it.key(), BoardFileCard::committedBody(it.value()));
}

// Ids are made anew from positions and titles each time the file is read: a
// change another program made can give the card being edited another id. Its
// open text follows the card of the same title; with no such card the user is
// told, and the text goes to the clipboard rather than away.
void BoardFileView::followOpenBodies(const BoardFile& board)
{
    // The loop walks a copy because its body removes and inserts entries in the shared hash.
    const QHash<QString, QString> open = m_shared.editingBodies;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (board.card(it.key()) || !m_shownBoard)
            continue;
        m_shared.editingBodies.remove(it.key());
        // The new board no longer knows the old id, so the title comes from the board on screen.
        // This is why showBoard calls this method before rebuildColumns replaces m_shownBoard. If
        // a card "Buy milk" was open under one id and the file now gives it another, the title
        // leads to the new id and the text is filed under that.
        const std::optional<BoardFile::Card> was = m_shownBoard->card(it.key());
        const QString title = was ? was->title : QString();
        const std::optional<QString> now = cardTitled(board, title);
        // With two cards of the same title, the id found may already hold an open text. That one
        // is kept, and this text takes the clipboard route.
        if (now && !m_shared.editingBodies.contains(*now)) {
            m_shared.editingBodies.insert(*now, it.value());
            continue;
        }
        QGuiApplication::clipboard()->setText(it.value());
        tell(QStringLiteral("The card \"%1\" changed in the file while its body was open. "
                            "The body you typed was not saved; it is on the clipboard.").arg(title));
    }
}

QWidget* BoardFileView::makeEmptyState()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("boardEmptyState"));
    auto* column = new QVBoxLayout(page);
    column->setSpacing(8);
    column->addStretch(1);
    const QColor muted = PluginPalette::color(m_theme, SemanticToken::muted);
    auto* icon = new QLabel;
    icon->setPixmap(SymbolIcons::icon(QStringLiteral("rectangle.3.group"), muted).pixmap(22, 22));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    // showBoard puts the reason here instead when the file could not be read.
    m_emptyText = plainTextLabel(QStringLiteral("Not a kanban board"), ShadeStyle::font(13), muted);
    m_emptyText->setObjectName(QStringLiteral("boardEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    column->addWidget(m_emptyText);
    column->addStretch(1);
    return page;
}

QWidget* BoardFileView::makeBoardPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeTopBar());
    column->addWidget(makeBanner());
    m_message = plainTextLabel(QString(), ShadeStyle::font(11), PluginPalette::color(m_theme, SemanticToken::warning));
    m_message->setObjectName(QStringLiteral("boardMessage"));
    m_message->setWordWrap(true);
    m_message->setContentsMargins(12, 4, 12, 4);
    m_message->hide();
    column->addWidget(m_message);
    column->addWidget(new Hairline(PluginPalette::color(m_theme, SemanticToken::dividerToken)));

    m_body = new QStackedWidget;
    auto* area = new QWidget;
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_columnsScroll = new QScrollArea;
    m_columnsScroll->setObjectName(QStringLiteral("boardColumnsScroll"));
    m_columnsScroll->setFrameShape(QFrame::NoFrame);
    // The row fills the viewport when it is narrower, and scrolls when its columns need more room.
    m_columnsScroll->setWidgetResizable(true);
    m_columnsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_columnsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_columnsScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &BoardFileView::makeColumnsInSight);
    // A wider viewport can bring empty room into sight without a scroll, so valueChanged alone
    // would leave that room without columns.
    new CardsInSight::ResizeWatch(*m_columnsScroll->viewport(), [this] { makeColumnsInSight(); });
    row->addWidget(m_columnsScroll, 1);
    // showPanel finds this row's layout through the divider's parent and appends the panel there,
    // which places it right after the divider.
    m_panelDivider = new Hairline(PluginPalette::color(m_theme, SemanticToken::dividerToken), Qt::Vertical);
    m_panelDivider->hide();
    row->addWidget(m_panelDivider);
    // The first page of m_body, which setSourceMode returns to by index 0 when the source editor
    // closes.
    m_body->addWidget(area);
    column->addWidget(m_body, 1);
    return page;
}

QWidget* BoardFileView::makeTopBar()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    const QColor muted = PluginPalette::color(m_theme, SemanticToken::muted);
    auto* icon = new QLabel;
    icon->setPixmap(SymbolIcons::icon(QStringLiteral("rectangle.3.group"), PluginPalette::color(m_theme, SemanticToken::accent))
                        .pixmap(14, 14));
    row->addWidget(icon);
    // Only the last suffix is dropped: "plan.v2.md" shows as "plan.v2".
    m_name = plainTextLabel(QFileInfo(m_url.toLocalFile()).completeBaseName(), ShadeStyle::font(13, QFont::DemiBold),
                        PluginPalette::color(m_theme, SemanticToken::foreground));
    m_name->setObjectName(QStringLiteral("boardName"));
    row->addWidget(m_name);
    m_summary = new BoardColumnSummary(boardMonospace(10), ShadeStyle::font(9), muted);
    row->addWidget(m_summary, 1);
    row->addStretch(1);
    m_progress = plainTextLabel(QString(), boardMonospace(11), muted);
    m_progress->setObjectName(QStringLiteral("boardProgress"));
    row->addWidget(m_progress);
    m_modeButton = new QToolButton;
    m_modeButton->setObjectName(QStringLiteral("boardModeButton"));
    m_modeButton->setAutoRaise(true);
    m_modeButton->setIconSize(QSize(11, 11));
    connect(m_modeButton, &QToolButton::clicked, this, [this] { setSourceMode(!m_sourceMode); });
    row->addWidget(m_modeButton);
    auto* reload = new QToolButton;
    reload->setObjectName(QStringLiteral("boardReloadButton"));
    reload->setAutoRaise(true);
    reload->setIcon(SymbolIcons::icon(QStringLiteral("arrow.clockwise"), muted));
    reload->setIconSize(QSize(11, 11));
    connect(reload, &QToolButton::clicked, this, [this] { m_document->loadBoard(); });
    row->addWidget(reload);
    return bar;
}

// Offers the two ways on while the document holds changes back: accept the loss of the lines
// outside the board, or edit them in the source. It starts hidden, and showBoard sets its
// visibility from isHeld at each call that finds a board.
QWidget* BoardFileView::makeBanner()
{
    m_banner = new QWidget;
    m_banner->setObjectName(QStringLiteral("boardDropBanner"));
    m_banner->setStyleSheet(QStringLiteral("#boardDropBanner { background: %1; }")
                                .arg(PluginPalette::css(PluginPalette::color(m_theme, SemanticToken::warning, 0.15))));
    auto* row = new QHBoxLayout(m_banner);
    row->setContentsMargins(12, 6, 12, 6);
    m_bannerText = plainTextLabel(QString(), ShadeStyle::font(11), PluginPalette::color(m_theme, SemanticToken::foreground));
    m_bannerText->setWordWrap(true);
    row->addWidget(m_bannerText, 1);
    auto* accept = new QPushButton(QStringLiteral("Save anyway"));
    accept->setObjectName(QStringLiteral("boardSaveAnyway"));
    connect(accept, &QPushButton::clicked, this, [this] { m_document->acceptDroppedLines(); });
    row->addWidget(accept);
    auto* source = new QPushButton(QStringLiteral("Edit Source"));
    source->setObjectName(QStringLiteral("boardEditSource"));
    connect(source, &QPushButton::clicked, this, [this] { setSourceMode(true); });
    row->addWidget(source);
    m_banner->hide();
    return m_banner;
}

QString BoardFileView::summaryTitle(const QString& title)
{
    const TextClusters clusters(title);
    // A position in the string, not a count of characters, so it can be compared with title.size()
    // and handed to left. "In Progress" has 11 characters and becomes "In Progres…", while a title
    // of exactly 10 stays as it is.
    const qsizetype end = clusters.advance(0, boardSummaryTitleLength, clusters.size());
    return end < title.size() ? title.left(end) + u'\u2026' : title;
}

// Counts across the columns: three cards with two checked give "2/3", and a board without cards
// gives "0/0".
QString BoardFileView::progressText(const BoardFile& board)
{
    int checked = 0;
    int total = 0;
    for (const BoardFile::Column& column : board.columns) {
        for (const BoardFile::Card& card : column.cards) {
            ++total;
            checked += card.checked ? 1 : 0;
        }
    }
    return QStringLiteral("%1/%2").arg(checked).arg(total);
}

QString BoardFileView::lastMessage() const
{
    return m_message->text();
}

// The text stays in the label for lastMessage and for the board page, while the toast goes away.
// With the empty state showing, the label is out of sight and the toast alone carries the message.
void BoardFileView::tell(const QString& message)
{
    m_message->setText(message);
    m_message->show();
    m_services.appState.toast(message, boardToastSeconds, ToastKind::warning);
}

void BoardFileView::showBoard()
{
    const std::optional<BoardFile>& board = m_document->board();
    if (!board) {
        // A file that cannot be read says so, not that it holds no board.
        const QString& failure = m_document->readFailure();
        m_emptyText->setText(failure.isEmpty() ? QStringLiteral("Not a kanban board") : failure);
        m_modes->setCurrentIndex(0);
        return;
    }
    m_modes->setCurrentIndex(1);
    showTopBar(*board);
    const int dropped = int(m_document->droppedLines().size());
    m_banner->setVisible(m_document->isHeld());
    m_bannerText->setText(
        QStringLiteral("%1 line(s) of this file are not part of the board and would be lost by the next change. "
                       "Board changes wait until you save anyway or edit the source.")
            .arg(dropped));
    // Once nothing is unsaved, a message about a save that waits is out of date. It is known only
    // by the words "next one" in its text, so rewording that message where it is made would keep
    // it from being hidden here. Other messages stay.
    if (!m_document->isUnsaved() && m_message->isVisible() && m_message->text().contains(QLatin1String("next one")))
        m_message->hide();
    followOpenBodies(*board);
    // A rebuild would take away the widgets the drag is working with. Changes that arrive
    // meanwhile only set the flag, so several of them lead to one rebuild in dragEnded.
    if (m_dragging) {
        m_rebuildPending = true;
        return;
    }
    rebuildColumns();
}

void BoardFileView::showTopBar(const BoardFile& board)
{
    m_summary->showColumns(board);
    m_progress->setText(progressText(board));
    // The icon and tooltip name the view a click leads to, not the one showing: in source mode the
    // button carries the board icon.
    m_modeButton->setIcon(SymbolIcons::icon(m_sourceMode ? QStringLiteral("rectangle.3.group") : QStringLiteral("doc.plaintext"),
                                            PluginPalette::color(m_theme, m_sourceMode ? SemanticToken::accent : SemanticToken::muted)));
    m_modeButton->setToolTip(m_sourceMode ? QStringLiteral("Board view") : QStringLiteral("Source view"));
}

// The title is captured by value because the callbacks live as long as the column's widget, while
// the document's board may be replaced under them.
BoardFileColumn::Callbacks BoardFileView::columnCallbacks(const QString& columnTitle)
{
    BoardFileColumn::Callbacks callbacks;
    callbacks.onMove = [this, columnTitle](const QString& id, std::optional<qsizetype> index) {
        moveCard(id, columnTitle, index);
    };
    callbacks.onAdd = [this, columnTitle](const QString& title) {
        // The new id is known only after addCard returns, when a rebuild caused by its change
        // signal may already be done. Columns are given m_shared as they are made, so once the id
        // is stored they are made again to let the new card open for editing. An empty id means no
        // card to edit, and nothing is rebuilt.
        const QString id = m_document->addCard(title, columnTitle);
        if (!id.isEmpty()) {
            m_shared.editingNewCardID = id;
            rebuildColumns();
        }
    };
    callbacks.onToggle = [this](const QString& id) { m_document->toggleCard(id); };
    callbacks.onDelete = [this](const QString& id) { deleteCard(id); };
    callbacks.onTitleEdit = [this](const QString& id, const QString& title) { m_document->updateCardTitle(id, title); };
    callbacks.onBodyEdit = [this](const QString& id, const QString& body) { m_document->updateCardBody(id, body); };
    callbacks.onSelect = [this](const QString& id) {
        if (m_panel)
            m_panel->flush(); // its edit belongs to the card selected so far
        m_shared.selectedCardID = id;
        showPanel();
        showDragState();
    };
    callbacks.sharedChanged = [this] {
        showDragState();
        showPanel();
    };
    callbacks.dragStarted = [this] { m_dragging = true; };
    callbacks.dragEnded = [this] { dragEnded(); };
    return callbacks;
}

void BoardFileView::rebuildColumns()
{
    m_rebuildPending = false;
    // Read before takeWidget, which leaves the scroll area without a row and the bar at 0.
    const int scrolled = m_columnsScroll->horizontalScrollBar() ? m_columnsScroll->horizontalScrollBar()->value() : 0;
    m_columnsLayout = nullptr; // the old row's scroll going back to 0 makes nothing in it
    if (QWidget* old = m_columnsScroll->takeWidget()) {
        // Kept a child until it goes, so it never outlives the board (its
        // cards' editors hold the page's preferences).
        old->setParent(this);
        old->hide();
        old->deleteLater(); // a callback of one of its cards may be running
    }
    // These pointers belong to the old row. Clearing them keeps showDragState away from widgets
    // about to be deleted, and makes makeColumnsUntil start again at the first column.
    m_columns.clear();
    // Columns made later by scrolling come from this copy, not from the document. During a drag
    // the document can already hold a newer board, and reading it there would mix two boards in
    // one row.
    m_shownBoard = m_document->board();
    m_columnsRow = new QWidget;
    m_columnsLayout = new QHBoxLayout(m_columnsRow);
    m_columnsLayout->setContentsMargins(12, 12, 12, 12);
    m_columnsLayout->setSpacing(10);
    m_columnsLayout->addStretch(1);
    // A board made anew keeps its scroll: the columns up to it are made
    // first, before the row shows, so that they show with it.
    makeColumnsUntil(scrolled + 2 * sightWidth());
    m_columnsScroll->setWidget(m_columnsRow);
    // The bar takes its range from the row, so the old value can be set only once the row is in
    // place; before that it would be clamped to 0.
    m_columnsScroll->horizontalScrollBar()->setValue(scrolled);
    // The new board may no longer have the selected id, in which case the panel closes here;
    // otherwise it shows the card's new state.
    showPanel();
}

void BoardFileView::makeColumnsInSight()
{
    // One viewport in sight and one ahead: scrolled to 300 in a viewport 1000 wide, columns are
    // made until the row is 2300 wide.
    makeColumnsUntil(m_columnsScroll->horizontalScrollBar()->value() + 2 * sightWidth());
}

// Before it is shown, the viewport has no meaningful width. With 1920 assumed, the constructor's
// first rebuild makes columns until the row is 3840 wide.
int BoardFileView::sightWidth() const
{
    return m_columnsScroll->viewport()->isVisible() ? m_columnsScroll->viewport()->width() : boardFirstSightWidth;
}

void BoardFileView::makeColumnsUntil(int width)
{
    const std::optional<BoardFile>& board = m_shownBoard;
    if (!board || !m_columnsLayout)
        return;
    // The width is checked between batches, not between columns, so a row can run past the goal by
    // up to three columns. Ten columns are made as 4, 8 and then 10. Columns are only added here;
    // they go at the next rebuild.
    while (m_columns.size() < board->columns.size() && m_columnsLayout->sizeHint().width() < width) {
        const qsizetype end = std::min(m_columns.size() + boardColumnBatch, board->columns.size());
        for (qsizetype at = m_columns.size(); at < end; ++at)
            makeColumn(board->columns.at(at), at);
    }
}

void BoardFileView::makeColumn(const BoardFile::Column& column, qsizetype index)
{
    auto* view = new BoardFileColumn(column, index, m_theme, m_shared, columnCallbacks(column.title),
                                     m_services.appState, m_services.textViews);
    m_columns.append(view);
    // Before the stretch that closes the row.
    m_columnsLayout->insertWidget(m_columnsLayout->count() - 1, view, 0, Qt::AlignTop);
}

void BoardFileView::showDragState()
{
    for (BoardFileColumn* column : std::as_const(m_columns))
        column->showDragState();
}

void BoardFileView::dragEnded()
{
    m_dragging = false;
    // The shared drag state is ended before either branch, since the columns are brought up to
    // date from m_shared.
    DropRules::endDrag(m_shared.drag);
    if (m_rebuildPending)
        rebuildColumns();
    else
        showDragState();
}

void BoardFileView::moveCard(const QString& id, const QString& columnTitle, std::optional<qsizetype> index)
{
    m_document->moveCard(id, columnTitle, index);
    m_shared.drag.activeDropColumn.reset();
    m_shared.drag.dragSourceColumn.reset();
    m_shared.drag.draggedCardID.reset();
    // In a drop the drag is still running here, and dragEnded brings the columns up to date
    // afterwards. A move from the panel has no such end, so it is done at once.
    if (!m_dragging)
        showDragState();
}

void BoardFileView::deleteCard(const QString& id)
{
    // The waiting text goes out while the selected id still fits the board; the deletion can
    // change the ids or remove that very card.
    if (m_panel)
        m_panel->flush();
    if (m_shared.selectedCardID == id)
        m_shared.selectedCardID.reset();
    m_shared.editingBodies.remove(id); // deleted on purpose, open editor and all
    m_document->deleteCard(id);
    // A rebuild would do this too, but it is put off during a drag, and the panel should not go on
    // showing a deleted card.
    showPanel();
}

void BoardFileView::extract(const QString& id)
{
    const std::optional<QUrl> note = m_document->extractToFile(id);
    if (!note)
        return;
    m_services.noteStore.tabs().openTab(*note);
}

// Brings the panel in line with the selection, the board and the mode, making it, filling it or
// taking it away. It can be called after a change to one of these without first checking what
// changed.
void BoardFileView::showPanel()
{
    const std::optional<BoardFile>& board = m_document->board();
    // A selected id the board lacks gives no card, so the panel goes, but the selection itself is
    // kept. Source mode also leaves it alone, which is why the panel comes back when the board
    // view returns.
    const std::optional<BoardFile::Card> card =
        board && m_shared.selectedCardID ? board->card(*m_shared.selectedCardID) : std::nullopt;
    if (!card || m_sourceMode) {
        if (m_panel) {
            m_panel->flush();
            m_panel->hide();
            m_panel->deleteLater();
            m_panel = nullptr;
        }
        m_panelDivider->hide();
        return;
    }
    if (!m_panel) {
        BoardFileDetailPanel::Callbacks callbacks;
        callbacks.onClose = [this] {
            m_shared.selectedCardID.reset();
            showPanel();
            showDragState();
        };
        // The callbacks look up the selected id when they run instead of capturing it, because one
        // panel serves card after card and ids can change with a reread of the file.
        callbacks.onBodyChange = [this](const QString& body) {
            if (m_shared.selectedCardID)
                m_document->updateCardBody(*m_shared.selectedCardID, body);
        };
        callbacks.onMove = [this](const QString& columnTitle) {
            // Index 0 puts the card first in the column it moves to.
            if (m_shared.selectedCardID)
                moveCard(*m_shared.selectedCardID, columnTitle, 0);
        };
        callbacks.onToggle = [this] {
            if (m_shared.selectedCardID)
                m_document->toggleCard(*m_shared.selectedCardID);
        };
        callbacks.onExtract = [this] {
            if (m_shared.selectedCardID)
                extract(*m_shared.selectedCardID);
        };
        m_panel = new BoardFileDetailPanel(m_url, m_theme, std::move(callbacks), m_services);
        m_panel->setFixedWidth(boardPanelWidth);
        // The cast is not checked: it relies on makeBoardPage having put the divider in a
        // QHBoxLayout. Adding the panel to that layout also gives it its parent, and with that its
        // owner.
        static_cast<QHBoxLayout*>(m_panelDivider->parentWidget()->layout())->addWidget(m_panel);
    }
    m_panelDivider->show();
    m_panel->show();
    // The card is a local copy, but the board is the document's own and may be replaced if
    // showCard flushes a waiting edit. showCard returns right after such a flush and does not read
    // the board again.
    m_panel->showCard(*card, *board);
}

void BoardFileView::setSourceMode(bool on)
{
    if (on == m_sourceMode)
        return;
    if (m_panel)
        m_panel->flush(); // before the source editor reads the file
    m_sourceMode = on;
    if (m_source) {
        m_body->removeWidget(m_source);
        // The call may come from this editor's own callback, which is still running, so the editor
        // is deleted later.
        m_source->deleteLater();
        m_source = nullptr;
    }
    if (on) {
        m_source = new BoardSourceEditor(m_db, m_services.appState, m_services.textViews, m_url, m_theme,
                                         [this] { setSourceMode(false); });
        m_body->addWidget(m_source);
        m_body->setCurrentWidget(m_source);
    } else {
        m_body->setCurrentIndex(0);
    }
    // Whatever the source editor wrote is read back: a later board change never
    // writes the board held from before over it.
    if (!on)
        m_document->loadBoard();
    // Called even when the document did not signal a change, because the mode button's icon
    // depends on m_sourceMode. showPanel follows since showBoard can return before reaching it,
    // with no board to show or with a drag under way.
    showBoard();
    showPanel();
}
