#include "ChromeDivider.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include <QPainter>

ChromeDivider::ChromeDivider(AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
{
    setFixedHeight(1);
}

void ChromeDivider::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), ShadeStyle::accent(m_prefs, opacity));
}
