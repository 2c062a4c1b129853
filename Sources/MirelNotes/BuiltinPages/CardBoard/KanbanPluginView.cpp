/*
 * Keeps the board on screen in step with the database. A published change leads to requestRefresh
 * and refresh, which sorts a copy of the documents on a pool thread; the result returns to adopt
 * on the GUI thread, and showBoard hands each column its cards. Choosing another card for the
 * panel takes the shorter way through requestShow, with no new derivation. Both ways are queued
 * and merged, and both hold still during a drag, whose end asks for a refresh.
 */
#include "KanbanPluginView.h"

#include "MirelNotes/BuiltinPages/CardBoard/KanbanColumn.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanDetailPanel.h"

#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/Ui/Hairline.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SpinnerCard.h"

#include "MirelNotesCore/Database/MarkdownDB.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QThreadPool>
#include <QVBoxLayout>

#include <utility>

// The header and the board are built from m_context and m_model, so those are set in the
// initializer list. The connection to m_panel has to wait until makeBoard has created it.
KanbanPluginView::KanbanPluginView(MarkdownDB& db, std::optional<QString> scopePath, Theme theme,
                                   const BuiltinPageFactory::CardBoard& board, PageServices services, QWidget* parent)
    : QWidget(parent)
    , m_context{db, std::move(scopePath), theme, board.columns, services}
    , m_model(board.columns, board.columnColors)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeHeader());
    stack->addWidget(new Hairline(m_context.color(SemanticToken::dividerToken)));
    stack->addWidget(makeBoard(), 1);

    // Queued: a write made from a card's own handler must not rebuild the
    // column under it.
    connect(&db, &MarkdownDB::documentsChanged, this, &KanbanPluginView::requestRefresh, Qt::QueuedConnection);
    // Another card in the panel changes no list, so this shows again without deriving.
    connect(&m_state, &CardBoardState::detailURLChanged, this, &KanbanPluginView::requestShow);
    // Makes up for the refreshes and results that were passed over while the drag went on.
    connect(&m_state, &CardBoardState::dragEnded, this, &KanbanPluginView::requestRefresh);
    // The panel is released first, so its pending text is written; clearing the URL then leads to
    // showDetailPanel, which hides it.
    connect(m_panel, &KanbanDetailPanel::closeRequested, this, [this] {
        m_panel->release();
        m_state.setDetailURL(std::nullopt);
    });
    refresh();
}

// The panel is a child widget and is deleted only by the QWidget destructor, after m_context,
// which it refers to, is gone. The pending save therefore has to be written here.
KanbanPluginView::~KanbanPluginView()
{
    m_panel->release();
}

// The returned function carries its own copy of the services and makes no use of the plug-in store
// or definition it is given.
decltype(BuiltinPageFactory::cardBoardPage) KanbanPluginView::maker(PageServices services)
{
    return [services](MarkdownDB& db, PluginStore&, const PluginDefinition&,
                                      const std::optional<QString>& scopePath, Theme theme,
                                      const BuiltinPageFactory::CardBoard& board) -> std::unique_ptr<QWidget> {
        return std::make_unique<KanbanPluginView>(db, scopePath, theme, board, services);
    };
}

// The labels stay empty until showHeader fills them after the first derivation.
QWidget* KanbanPluginView::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    const QString muted = QStringLiteral("color: %1").arg(PluginPalette::css(m_context.color(SemanticToken::muted)));
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("kanbanTotal"));
    m_total->setFont(ShadeStyle::font(11));
    m_total->setStyleSheet(muted);
    row->addWidget(m_total);
    auto* counts = new QHBoxLayout;
    counts->setSpacing(8);
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(10);
    for (const QString& column : m_model.columns()) {
        auto* entry = new QHBoxLayout;
        entry->setSpacing(3);
        auto* dot = new QLabel;
        dot->setFixedSize(6, 6);
        // A radius of 3 on a square of 6 pixels makes a round dot.
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;")
                               .arg(PluginPalette::css(m_context.color(m_model.colorOf(column)))));
        auto* count = new QLabel;
        count->setObjectName(QStringLiteral("kanbanStatusCount"));
        // showHeader reads this property back to know which column the label counts.
        count->setProperty("column", column);
        count->setFont(digits);
        count->setStyleSheet(muted);
        m_statusCounts.append(count);
        entry->addWidget(dot);
        entry->addWidget(count);
        counts->addLayout(entry);
    }
    row->addLayout(counts);
    row->addStretch(1);
    return header;
}

// The columns are made once and kept; later derivations only change the cards in them.
QWidget* KanbanPluginView::makeBoard()
{
    auto* board = new QWidget;
    auto* row = new QHBoxLayout(board);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* columnsHolder = new QWidget;
    m_columnsHolder = columnsHolder;
    columnsHolder->setObjectName(QStringLiteral("kanbanColumns"));
    auto* columnsRow = new QHBoxLayout(columnsHolder);
    columnsRow->setContentsMargins(12, 12, 12, 12);
    columnsRow->setSpacing(10);
    for (const QString& column : m_model.columns()) {
        m_columns.append(new KanbanColumn(m_context, m_state, column, m_model.colorOf(column)));
        columnsRow->addWidget(m_columns.last());
    }
    columnsRow->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("kanbanScroll"));
    scroll->setWidget(columnsHolder);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_columnsScroll = scroll;
    m_indexingState = SpinnerCard::centredPage(QStringLiteral("kanbanIndexingState"), isDark(m_context.theme));
    m_boardModes = new QStackedWidget;
    m_boardModes->addWidget(scroll);
    m_boardModes->addWidget(m_indexingState);
    row->addWidget(m_boardModes, 1);
    m_panelDivider = new Hairline(m_context.color(SemanticToken::dividerToken), Qt::Vertical);
    row->addWidget(m_panelDivider);
    m_panel = new KanbanDetailPanel(m_context, m_model.columnColors());
    row->addWidget(m_panel);
    // Hidden explicitly, so that isHidden() tells showDetailPanel that there is nothing to release
    // yet.
    m_panelDivider->hide();
    m_panel->hide();
    return board;
}

// Merges requests: three changes arriving before the event loop runs again lead to one refresh.
// The flag is cleared as refresh starts, so a change that comes later queues another.
void KanbanPluginView::requestRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, &KanbanPluginView::refresh, Qt::QueuedConnection);
}

void KanbanPluginView::refresh()
{
    m_refreshQueued = false;
    // A drag's source card must outlive the drag: its end asks again.
    if (m_state.isDragging())
        return;
    if (m_context.db.isIndexing()) { // the end of the first index publishes the documents, and asks again
        m_boardModes->setCurrentWidget(m_indexingState);
        return;
    }
    // Each start takes the next number. If 5 is still running when a change starts 6, the result
    // of 5 no longer matches m_derivation and adopt drops it.
    const quint64 derivation = ++m_derivation;
    // Becomes null when the board is destroyed. The pool thread only carries it along and does not
    // look at it.
    const QPointer<KanbanPluginView> self(this);
    // The task gets copies only: the board may be gone before it ends.
    QThreadPool::globalInstance()->start([self, derivation, documents = m_context.db.documents(),
                                          scope = m_context.scopePath,
                                          model = CardBoardModel(m_model.columns(), m_model.columnColors())]() mutable {
        model.derive(documents, scope);
        // Queued to the application object, so the guard is read on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, derivation, model = std::move(model)]() mutable {
                if (self)
                    self->adopt(derivation, std::move(model));
            },
            Qt::QueuedConnection);
    });
}

// A drag under way keeps the cards as they are; its end derives again.
void KanbanPluginView::adopt(quint64 derivation, CardBoardModel model)
{
    // A result refused because of a drag leaves m_shownDerivation behind, so isDeriving() stays
    // true until the refresh asked for by the drag's end has been adopted.
    if (derivation != m_derivation || m_state.isDragging())
        return;
    m_model = std::move(model);
    // Set before showBoard, which takes 0 to mean that there are no lists to show yet.
    m_shownDerivation = derivation;
    showBoard();
}

// Queued, so that a card whose click changed the URL is not rebuilt while its handler still runs.
// Several changes in one go are shown once, with the last URL.
void KanbanPluginView::requestShow()
{
    if (m_showQueued)
        return;
    m_showQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_showQueued = false;
            if (!m_state.isDragging())
                showBoard();
        },
        Qt::QueuedConnection);
}

// Before the first result the cards are skipped, but the panel can already open, since it reads
// the database and not the model.
void KanbanPluginView::showBoard()
{
    if (m_shownDerivation > 0)
        showCards();
    showDetailPanel();
}

// The first cards are made under a hidden board, as they were before it was
// first shown: made in sight, each card was laid out and drawn on its own.
void KanbanPluginView::showCards()
{
    const bool first = !m_cardsShown;
    m_cardsShown = true;
    m_boardModes->setCurrentWidget(m_columnsScroll);
    if (first)
        m_columnsHolder->hide();
    showHeader();
    for (KanbanColumn* column : m_columns)
        column->showCards(m_model.cardsIn(column->column()));
    if (first)
        m_columnsHolder->show();
}

// The counts come from the same model as the cards, so header and columns agree.
void KanbanPluginView::showHeader()
{
    m_total->setText(QStringLiteral("%1 cards").arg(m_model.total()));
    for (QLabel* count : m_statusCounts)
        count->setText(QString::number(m_model.cardsIn(count->property("column").toString()).size()));
}

// Looks the URL up in the index each time. If the note has gone, the panel is released and hidden
// but the URL stays set, so the panel opens again should the note come back.
void KanbanPluginView::showDetailPanel()
{
    const std::optional<QUrl>& url = m_state.detailURL();
    const auto found = url ? m_context.db.documents().constFind(*url) : m_context.db.documents().constEnd();
    const bool shown = found != m_context.db.documents().constEnd();
    // The other branch asks isHidden() and not isVisible(), which is also false when the whole
    // board is off screen; the pending save would then be missed.
    if (shown)
        m_panel->showDocument(*found);
    else if (!m_panel->isHidden())
        m_panel->release();
    m_panel->setVisible(shown);
    m_panelDivider->setVisible(shown);
}
