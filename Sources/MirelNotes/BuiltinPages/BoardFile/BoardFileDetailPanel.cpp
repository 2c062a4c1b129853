/*
 * Shows one board card beside the columns and turns clicks and typing into calls of the owner's
 * callbacks. showCard is the way in: it sets the check icon and title, renews the move buttons if
 * the columns differ, and lets load put the body into an editor. Typing goes into m_pending and
 * restarts a timer, and flush empties m_pending into onBodyChange. The check, close, extract and
 * move actions flush first, so the typed text is handed over before the action changes the board
 * or the selection.
 */
#include "BoardFileDetailPanel.h"

#include "MirelNotes/BuiltinPages/Shared/PanelHeaderButtons.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/Ui/Divider.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Notes/NoteStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int panelLoadDelayMs = 50;
constexpr qsizetype panelMoveLabelLength = 12;

// The accent color is read from the application palette at the call, so an editor made later takes
// the palette of that moment.
EditorOptions panelEditorOptions()
{
    EditorOptions options;
    options.editorMargin = 8;
    options.editorVerticalInset = 8;
    options.headingScaleFactor = 0.8;
    options.gutterAccentColor = QApplication::palette().color(QPalette::WindowText);
    options.checkTitleCollision = [](const QString&) { return false; };
    return options;
}

} // namespace

BoardFileDetailPanel::BoardFileDetailPanel(const QUrl& boardFile, Theme theme, Callbacks callbacks,
                                           PageServices services, QWidget* parent)
    : QWidget(parent)
    , m_boardFile(boardFile)
    , m_theme(theme)
    , m_callbacks(std::move(callbacks))
    , m_services(services)
{
    setObjectName(QStringLiteral("boardDetailPanel"));
    // A QWidget subclass without its own paintEvent paints a style sheet background only with this
    // attribute. The "#boardDetailPanel" selector below keeps that background off the child
    // widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#boardDetailPanel { background: %1; }")
                      .arg(PluginPalette::css(PluginPalette::color(m_theme, SemanticToken::surface, 0.5))));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(makeDivider(Qt::Horizontal));
    auto* moveBox = new QWidget;
    m_moveRow = new QHBoxLayout(moveBox);
    m_moveRow->setContentsMargins(12, 6, 12, 6);
    m_moveRow->setSpacing(4);
    column->addWidget(moveBox);
    column->addWidget(makeDivider(Qt::Horizontal));
    m_editorSlot = new QVBoxLayout;
    column->addLayout(m_editorSlot, 1);
    m_flushTimer = new QTimer(this);
    // Being single-shot and restarted by each accepted edit, the timer fires only after 250 ms
    // without typing.
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(flushDelayMs);
    connect(m_flushTimer, &QTimer::timeout, this, &BoardFileDetailPanel::flush);
}

void BoardFileDetailPanel::flush()
{
    m_flushTimer->stop();
    if (!m_pending)
        return;
    // m_pending is emptied before the callback runs. The callback changes the board, which can
    // lead back into showCard; that call must find nothing waiting, or it would flush the same
    // text again.
    const QString body = *std::exchange(m_pending, std::nullopt);
    m_callbacks.onBodyChange(body);
}

// Counts user-perceived characters, so an emoji of several code units is never cut in half. "In
// Progress Now" has 15 and becomes "In Progress ", with the space as its twelfth.
QString BoardFileDetailPanel::moveLabel(const QString& title)
{
    const TextClusters clusters(title);
    return title.left(clusters.advance(0, panelMoveLabelLength, clusters.size()));
}

QWidget* BoardFileDetailPanel::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(6);
    m_check = new QToolButton;
    m_check->setObjectName(QStringLiteral("panelCheck"));
    m_check->setAutoRaise(true);
    m_check->setIconSize(QSize(13, 13));
    connect(m_check, &QToolButton::clicked, this, [this] {
        flush();
        m_callbacks.onToggle();
    });
    row->addWidget(m_check);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("panelTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(ShadeStyle::font(13, QFont::Bold));
    // The title wraps, but what goes past two lines is cut off, so a long title cannot push the
    // editor down.
    m_title->setMaximumHeight(QFontMetrics(m_title->font()).lineSpacing() * 2);
    row->addWidget(m_title, 1);
    const QColor muted = PluginPalette::color(m_theme, SemanticToken::muted);
    QToolButton* more = panelMenuButton(QStringLiteral("panelMenu"), muted);
    // Without the flush, text typed since the last one could be missing from the extracted note.
    more->menu()->addAction(QStringLiteral("Extract to File"), this, [this] {
        flush();
        m_callbacks.onExtract();
    });
    more->menu()->addAction(QStringLiteral("Open Board Source"), this, &BoardFileDetailPanel::openBoardSource);
    row->addWidget(more);
    QToolButton* close = panelCloseButton(QStringLiteral("panelClose"), muted);
    // BoardFileView's onClose clears the selected card, and its onBodyChange does nothing without
    // one, so flushing after onClose would lose the edit.
    connect(close, &QToolButton::clicked, this, [this] {
        flush();
        m_callbacks.onClose();
    });
    row->addWidget(close);
    return header;
}

void BoardFileDetailPanel::openBoardSource()
{
    m_services.noteStore.tabs().openTab(m_boardFile);
}

void BoardFileDetailPanel::showCard(const BoardFile::Card& card, const BoardFile& board)
{
    // Going on with the card given here would compare its older body with the editor and load it
    // over the typing.
    if (m_pending) {
        // The board changed elsewhere while an edit waits: the edit goes in
        // first, and the board it makes comes back here.
        flush();
        return;
    }
    const bool checked = card.checked;
    m_check->setIcon(SymbolIcons::icon(checked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                                       PluginPalette::color(m_theme, checked ? SemanticToken::success : SemanticToken::muted)));
    m_title->setText(card.title);
    m_title->setStyleSheet(QStringLiteral("color: %1").arg(
        PluginPalette::css(PluginPalette::color(m_theme, SemanticToken::foreground))));
    showMoveButtons(board);
    // Another id gets a new editor, so cursor and undo do not carry over between cards. With the
    // same id, a body equal to the editor's text loads nothing, so the panel's own edit coming
    // back leaves the cursor alone.
    if (card.id != m_cardID) {
        m_cardID = card.id;
        load(card.body, true);
    } else if (m_editor && card.body != m_editor->text()) {
        // Changed elsewhere (on the card, by an extraction): the panel shows it
        // and does not hand it back.
        load(card.body, false);
    }
}

void BoardFileDetailPanel::showMoveButtons(const BoardFile& board)
{
    QStringList titles;
    for (const BoardFile::Column& column : board.columns)
        titles.append(column.title);
    // The count matters for a board without columns: its empty list equals the initial
    // m_columnTitles, and without the check the row would never get its label.
    if (titles == m_columnTitles && m_moveRow->count() > 0)
        return;
    m_columnTitles = titles;
    while (QLayoutItem* item = m_moveRow->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater(); // the click that moved the card may still be running
        }
        // A layout item does not own its widget, so the two are deleted separately. The closing
        // stretch is an item with no widget.
        delete item;
    }
    const QColor muted = PluginPalette::color(m_theme, SemanticToken::muted);
    auto* label = new QLabel(QStringLiteral("Move to:"));
    label->setFont(ShadeStyle::font(10));
    label->setStyleSheet(QStringLiteral("color: %1").arg(PluginPalette::css(muted)));
    m_moveRow->addWidget(label);
    for (const QString& title : std::as_const(titles)) {
        // A button reads "&" as a mnemonic mark: doubled, the title shows as written.
        auto* button = new QPushButton(moveLabel(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setObjectName(QStringLiteral("panelMoveButton"));
        button->setFont(ShadeStyle::font(9));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 3px; "
                                             "padding: 2px 5px; }")
                                  .arg(PluginPalette::css(muted), PluginPalette::css(PluginPalette::color(m_theme, SemanticToken::muted, 0.1))));
        // The lambda keeps the full title; the shortened label with its doubled "&" is only for
        // display.
        connect(button, &QPushButton::clicked, this, [this, title] {
            flush();
            m_callbacks.onMove(title);
        });
        m_moveRow->addWidget(button);
    }
    m_moveRow->addStretch(1);
}

void BoardFileDetailPanel::load(const QString& body, bool newEditor)
{
    // Cleared before the text goes in, so that textEdited signals caused by loading are dropped
    // below instead of becoming a pending edit. The timer at the end opens the way for typing
    // again after 50 ms.
    m_didLoad = false;
    if (newEditor) {
        if (m_editor) {
            // Deletion waits for the event loop; hiding keeps the old editor from showing beside
            // the new one until then.
            m_editor->hide();
            m_editor->deleteLater();
        }
        m_editor = new MarkdownEditorView(m_services.appState, m_services.textViews, body, panelEditorOptions());
        m_editor->setObjectName(QStringLiteral("panelBodyEditor"));
        connect(m_editor, &MarkdownEditorView::textEdited, this, [this](const QString& text) {
            if (!m_didLoad)
                return;
            m_pending = text;
            m_flushTimer->start();
        });
        m_editorSlot->addWidget(m_editor);
    } else {
        m_editor->setExternalText(body);
    }
    QTimer::singleShot(panelLoadDelayMs, this, [this] { m_didLoad = true; });
}
