#include "ColorTileButton.h"

#include "HSBColorPicker.h"
#include "PreferencesStyle.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Ui/PopoverPanel.h"

#include <QPainter>
#include <QPainterPath>

ColorTileButton::ColorTileButton(ValueBinding<PaletteColor> color, int size, QWidget* parent)
    : QAbstractButton(parent)
    , m_color(std::move(color))
    , m_size(size)
{
    setFixedSize(size, size);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &ColorTileButton::toggle);
    m_color.onChange(this, [this] { update(); });
}

HSBColorPicker* ColorTileButton::picker() const
{
    return m_popover ? static_cast<HSBColorPicker*>(m_popover->content()) : nullptr;
}

QSize ColorTileButton::sizeHint() const
{
    return QSize(m_size, m_size);
}

void ColorTileButton::toggle()
{
    if (m_popover)
        m_popover->close();
    else
        open();
}

void ColorTileButton::open()
{
    // The picker is always dark, whatever the window around the tile.
    auto* panel = new PopoverPanel(*this);
    panel->setPalette(appearancePalette(true));
    panel->setContent(new HSBColorPicker(m_color, panel));
    m_popover = panel;
    connect(panel, &PopoverPanel::dismissed, this, [this] {
        m_showPicker = false;
        m_popover.clear();
    });
    m_showPicker = true;
    panel->popUp();
}

void ColorTileButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 3, 3);
    painter.fillPath(tile, PreferencesStyle::drawn(m_color.get()));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.2f), 0.5));
    painter.drawPath(tile);
}
