/*
 * Paints a vertical line in the active group's colour and fades its opacity between a rest and a
 * hover value. Entering and leaving start the fade, whose steps store m_opacity and ask for a
 * repaint. Changes of the active group or the workspaces only ask for a repaint, which is enough
 * because the colour is looked up afresh in paintEvent.
 */
#include "SidebarDivider.h"

#include "ChromeDragTracker.h"
#include "MirelNotes/Ui/ShadeAnimation.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotes/Ui/Notifications.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QPainter>

#include <algorithm>

SidebarDivider::SidebarDivider(NoteStore& store, const AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_prefs(prefs)
    , m_tracker(new ChromeDragTracker(*this, Notifications::sidebarResizeDragging, Notifications::sidebarResizeEnded))
{
    setFixedWidth(dividerWidth);
    setMinimumHeight(0);
    setCursor(Qt::SizeHorCursor);
    setAttribute(Qt::WA_Hover);
    m_fade.setDuration(int(ShadeAnimation::dividerHover.count()));
    m_fade.setEasingCurve(ShadeAnimation::easeInOut());
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toDouble();
        update();
    });
    connect(&store, &NoteStore::activeGroupChanged, this, qOverload<>(&QWidget::update));
    connect(&prefs, &AppPreferences::workspacesChanged, this, qOverload<>(&QWidget::update));
}

QColor SidebarDivider::groupColor() const
{
    const qint64 last = qint64(AppPreferences::tabGroupColors().size()) - 1;
    // Keeps an index outside the palette usable: with eight colours, -1 becomes 0 and 12 becomes
    // 7. The palette must hold at least one colour, since std::clamp needs its upper bound not to
    // lie below the lower one.
    const qint64 colorIndex = std::clamp<qint64>(workspaceColorIndex(m_prefs, m_store.activeGroup()), 0, last);
    return ShadeStyle::groupColor(int(colorIndex), m_hovering);
}

void SidebarDivider::enterEvent(QEnterEvent*)
{
    setHovering(true);
}

void SidebarDivider::leaveEvent(QEvent*)
{
    setHovering(false);
}

void SidebarDivider::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_fade.stop();
    // Starts from the opacity reached, so a pointer that crosses quickly causes no jump.
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(hovering ? hoverOpacity : restOpacity);
    m_fade.start();
}

void SidebarDivider::paintEvent(QPaintEvent*)
{
    QColor line = groupColor();
    line.setAlphaF(float(m_opacity));
    QPainter(this).fillRect(QRect((width() - lineWidth) / 2, 0, lineWidth, height()), line);
}
