#include "GroupDotRow.h"

#include "GroupDot.h"

#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Ui/FolderGroups.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPointer>

GroupDotRow::GroupDotRow(AppPreferences& prefs, NoteStore& store, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
    , m_store(store)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    connect(&prefs, &AppPreferences::workspacesChanged, this, &GroupDotRow::refresh);
    connect(&store, &NoteStore::activeGroupChanged, this, &GroupDotRow::refresh);
    refresh();
}

QList<GroupDot*> GroupDotRow::dots() const
{
    return m_dots.mid(0, m_shown);
}

GroupDot* GroupDotRow::addDot()
{
    auto* dot = new GroupDot(this);
    dot->installEventFilter(this);
    connect(dot, &GroupDot::clicked, this, [](qint64 index) {
        NotificationCenter::defaultCenter().post(Notifications::switchToTabGroup,
                                                 {{NotificationUserInfo::groupIndex, int(index)}});
    });
    connect(dot, &GroupDot::dragStarted, this, &GroupDotRow::startDrag);
    m_layout->addWidget(dot);
    m_dots.append(dot);
    return dot;
}

void GroupDotRow::refresh()
{
    const QList<qint64> groups = visibleGroups(m_prefs);
    while (m_dots.size() < groups.size())
        addDot();
    m_shown = groups.size();
    for (qsizetype position = 0; position < m_dots.size(); ++position) {
        GroupDot* dot = m_dots.at(position);
        dot->setVisible(position < m_shown);
        if (position >= m_shown)
            continue;
        const qint64 group = groups.at(position);
        dot->setGroup(group, workspaceColorIndex(m_prefs, group), m_prefs.workspaceName(group),
                      group == m_store.activeGroup(), m_reorder.dragging() == group);
    }
}

void GroupDotRow::startDrag(qint64 group)
{
    m_reorder.start(group);
    refresh();
    // Parented to the row: the dot that started it is restyled, never deleted,
    // while the groups move under the drag.
    QPointer<QDrag> drag = new QDrag(this);
    auto* payload = new QMimeData;
    payload->setText(QString::number(group));
    drag->setMimeData(payload);
    drag->exec(Qt::CopyAction);
    if (drag)
        drag->deleteLater();
    m_reorder.end();
    refresh();
}

bool GroupDotRow::isOwnDrag(const QDropEvent& event) const
{
    const auto* source = qobject_cast<const QWidget*>(event.source());
    return m_reorder.dragging() && source && (source == this || isAncestorOf(source));
}

bool GroupDotRow::dragEntered(GroupDot& dot, QDropEvent& event)
{
    if (!event.mimeData()->hasText())
        return false;
    event.setDropAction(Qt::CopyAction);
    event.accept();
    if (!isOwnDrag(event))
        return true; // accepted as a copy, and nothing moves
    if (const std::optional<QList<qint64>> order = m_reorder.enter(m_prefs.tabGroupOrder(), dot.index()))
        m_prefs.setTabGroupOrder(*order);
    return true;
}

bool GroupDotRow::dropped(QDropEvent& event)
{
    if (!event.mimeData()->hasText())
        return false;
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

bool GroupDotRow::eventFilter(QObject* watched, QEvent* event)
{
    auto* dot = qobject_cast<GroupDot*>(watched);
    if (dot) {
        switch (event->type()) {
        case QEvent::DragEnter:
            return dragEntered(*dot, static_cast<QDropEvent&>(*event));
        case QEvent::DragMove:
        case QEvent::Drop:
            return dropped(static_cast<QDropEvent&>(*event));
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
