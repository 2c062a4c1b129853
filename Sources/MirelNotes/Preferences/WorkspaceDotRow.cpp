#include "WorkspaceDotRow.h"

#include "PlainTextButton.h"
#include "WorkspaceDot.h"

#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceOperations.h"

#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPointer>

#include <cstdlib>

namespace {

// Longer than any 64-bit number with its sign: such text is refused unread.
constexpr qsizetype longestPositionText = 20;

// As the dots take it: text, always as a copy.
bool acceptTextAsCopy(QDropEvent& event)
{
    if (!event.mimeData()->hasText()) {
        event.ignore();
        return false;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

} // namespace

WorkspaceDotRow::WorkspaceDotRow(AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
    , m_dotLayout(new QHBoxLayout)
    , m_reset(new PlainTextButton(QStringLiteral("Reset Order"), PreferencesStyle::caption(),
                                  PreferencesStyle::Tone::primary, this))
{
    // The accent colour: the button draws its title in its window-text colour.
    QPalette accent = m_reset->palette();
    accent.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    m_reset->setPalette(accent);
    m_dotLayout->setSpacing(8);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_dotLayout);
    row->addStretch(1);
    row->addWidget(m_reset);
    setAcceptDrops(true);
    takeDragsOn(parentWidget());
    showWorkspaces();
    connect(m_reset, &PlainTextButton::clicked, this, &WorkspaceDotRow::resetOrder);
    connect(&m_prefs, &AppPreferences::workspacesChanged, this, &WorkspaceDotRow::showWorkspaces);
}

std::optional<qint64> WorkspaceDotRow::positionFromText(const QString& text)
{
    if (text.isEmpty() || text.size() > longestPositionText)
        return std::nullopt;
    const qsizetype firstDigit = text.front() == u'+' || text.front() == u'-' ? 1 : 0;
    if (firstDigit == text.size())
        return std::nullopt;
    for (qsizetype i = firstDigit; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 position = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(position) : std::nullopt;
}

void WorkspaceDotRow::textEntered(qint64 target, const QString& text)
{
    std::optional<QList<qint64>> order;
    if (m_reorder.dragging()) {
        order = m_reorder.enter(m_prefs.tabGroupOrder(), target);
    } else if (const std::optional<qint64> from = positionFromText(text)) {
        GroupDotReorder foreign;
        foreign.start(*from);
        order = foreign.enter(m_prefs.tabGroupOrder(), target);
    }
    if (order)
        m_prefs.setTabGroupOrder(*order);
}

std::optional<qint64> WorkspaceDotRow::dropPlace(int x, const QList<int>& dotCentres)
{
    std::optional<qint64> nearest;
    for (qsizetype place = 0; place < dotCentres.size(); ++place) {
        if (!nearest || std::abs(x - dotCentres.at(place)) < std::abs(x - dotCentres.at(*nearest)))
            nearest = place;
    }
    return nearest;
}

std::optional<qint64> WorkspaceDotRow::placeAt(int x) const
{
    QList<int> centres;
    for (const WorkspaceDot* dot : m_dots)
        centres.append(dot->geometry().center().x());
    return dropPlace(x, centres);
}

void WorkspaceDotRow::moveDraggedTo(qint64 place)
{
    if (const std::optional<QList<qint64>> order = m_reorder.enter(m_prefs.tabGroupOrder(), place))
        m_prefs.setTabGroupOrder(*order);
}

// The drop ends where the dot was let go: our own drag puts its workspace
// there (the enter already did, unless the pointer jumped onto the dot).
// Other programs' text was placed as it entered.
void WorkspaceDotRow::textDropped(qint64 target, const QString&)
{
    if (m_reorder.dragging())
        moveDraggedTo(target);
}

// The panel's margins and its note under the dots take no drag of their own:
// a drag there reaches the panel, where the row takes it at the same x, so a
// dot let go just beside the first dot lands first instead of being refused.
void WorkspaceDotRow::takeDragsOn(QWidget* area)
{
    if (m_dropArea) {
        m_dropArea->removeEventFilter(this);
        m_dropArea->setAcceptDrops(false);
    }
    m_dropArea = area;
    if (!area)
        return;
    area->setAcceptDrops(true);
    area->installEventFilter(this);
}

bool WorkspaceDotRow::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        takeDragsOn(parentWidget());
    return QWidget::event(event);
}

bool WorkspaceDotRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_dropArea)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
        acceptTextAsCopy(static_cast<QDropEvent&>(*event));
        return true;
    case QEvent::DragMove: {
        auto& move = static_cast<QDropEvent&>(*event);
        movedTo(move, mapFrom(m_dropArea, move.position().toPoint()));
        return true;
    }
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(*event);
        droppedAt(drop, mapFrom(m_dropArea, drop.position().toPoint()));
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void WorkspaceDotRow::dragEnterEvent(QDragEnterEvent* event)
{
    acceptTextAsCopy(*event);
}

void WorkspaceDotRow::dragMoveEvent(QDragMoveEvent* event)
{
    movedTo(*event, event->position().toPoint());
}

void WorkspaceDotRow::dropEvent(QDropEvent* event)
{
    droppedAt(*event, event->position().toPoint());
}

void WorkspaceDotRow::movedTo(QDropEvent& event, QPoint at)
{
    if (!acceptTextAsCopy(event) || !m_reorder.dragging())
        return;
    if (const std::optional<qint64> place = placeAt(at.x()))
        moveDraggedTo(*place);
}

void WorkspaceDotRow::droppedAt(QDropEvent& event, QPoint at)
{
    if (!acceptTextAsCopy(event))
        return;
    const std::optional<qint64> place = placeAt(at.x());
    if (!place)
        return;
    if (m_reorder.dragging())
        moveDraggedTo(*place);
    else
        textEntered(*place, event.mimeData()->text());
}

void WorkspaceDotRow::startDrag(qint64 position)
{
    const QPointer<WorkspaceDot> dot = m_dots.value(position);
    if (!dot)
        return;
    auto* mime = new QMimeData;
    mime->setText(QString::number(position));
    auto* drag = new QDrag(dot);
    drag->setMimeData(mime);
    drag->setPixmap(dot->grab());
    drag->setHotSpot(QPoint(WorkspaceDot::diameter / 2, WorkspaceDot::diameter / 2));
    beginDrag(position);
    drag->exec(Qt::CopyAction);
    endDrag();
}

// The dots stay while the workspaces change, so a drag under way keeps its
// source; only a change in their number adds or removes dots.
void WorkspaceDotRow::showWorkspaces()
{
    const QList<WorkspaceConfig> workspaces = m_prefs.workspaces();
    while (m_dots.size() > workspaces.size())
        m_dots.takeLast()->deleteLater();
    while (m_dots.size() < workspaces.size()) {
        auto* dot = new WorkspaceDot(m_dots.size(), this);
        connect(dot, &WorkspaceDot::dragRequested, this, &WorkspaceDotRow::startDrag);
        connect(dot, &WorkspaceDot::textEntered, this, &WorkspaceDotRow::textEntered);
        connect(dot, &WorkspaceDot::textDropped, this, &WorkspaceDotRow::textDropped);
        m_dotLayout->addWidget(dot);
        m_dots.append(dot);
    }
    for (qsizetype i = 0; i < workspaces.size(); ++i)
        m_dots.at(i)->setLook(groupColor(workspaces.at(i).colorIndex), workspaces.at(i).isVisible);
}

// Back to the first order, by the colours the workspaces were made with; a
// reorder carries each workspace's tabs, notes and settings with it.
void WorkspaceDotRow::resetOrder()
{
    m_prefs.setTabGroupOrder(WorkspaceOperations::firstOrder(m_prefs.workspaces()));
}
