/*
 * Fills the widget with a colour read from the preferences at each paint, so a theme change needs
 * no more than a repaint.
 */
#include "PlainShadePanel.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QPainter>

PlainShadePanel::PlainShadePanel(AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
{
    connect(&prefs, &AppPreferences::themeChanged, this, qOverload<>(&QWidget::update));
}

void PlainShadePanel::paintEvent(QPaintEvent*)
{
    // The leading :: reaches the free function; a plain palette would find QWidget::palette().
    const PaletteColor background = ::palette(m_prefs.theme()).background;
    QPainter(this).fillRect(rect(), QColor::fromRgbF(float(background.r), float(background.g), float(background.b)));
}
