/*
 * Edits one bound colour through four component sliders and a hexadecimal field. A slider move
 * goes through setComponent to commit, which writes the colour and then the field; Return in the
 * field goes through applyHex, which writes the colour first and then reloads the components from
 * it. A change reported by the binding refreshes only the tracks and the swatch, so the components
 * stay as they are until loadFromColor runs.
 */
#include "HSBColorPicker.h"

#include "GradientSlider.h"
#include "HsbGradients.h"
#include "LabeledSlider.h"
#include "PreferencesStyle.h"

#include "MirelNotes/Ui/SystemColors.h"
#include "MirelNotesCore/Settings/ColorHexText.h"
#include "MirelNotesCore/Settings/ColorHsv.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int padding = 12;
constexpr int spacing = 10;
constexpr QSize swatchSize(36, 22);
constexpr int fieldWidth = 90;

} // namespace

HSBColorPicker::HSBColorPicker(ValueBinding<PaletteColor> color, QWidget* parent)
    : QWidget(parent)
    , m_color(std::move(color))
    , m_swatch(new QWidget(this))
    , m_hexField(new QLineEdit(this))
{
    setFixedWidth(pickerWidth);
    // The swatch is painted by the picker in this empty child's place.
    m_swatch->setFixedSize(swatchSize);
    m_hexField->setFrame(false);
    QPalette plain = m_hexField->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    m_hexField->setPalette(plain);
    m_hexField->setFixedWidth(fieldWidth);
    m_hexField->setFont(PreferencesStyle::monospacedCaption());
    m_hexField->setPlaceholderText(QStringLiteral("#rrggbbaa"));
    // textChanged, unlike textEdited, is also emitted for text set by code, so m_hexValid follows
    // setHexText as well as typing.
    connect(m_hexField, &QLineEdit::textChanged, this, &HSBColorPicker::checkHex);
    connect(m_hexField, &QLineEdit::returnPressed, this, &HSBColorPicker::applyHex);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(spacing);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(m_swatch, 0, Qt::AlignVCenter);
    header->addWidget(m_hexField, 0, Qt::AlignVCenter);
    stack->addLayout(header);
    stack->setAlignment(header, Qt::AlignHCenter);
    // The rows must exist before the change handler and the first refresh below, because
    // refreshGradients reads m_rows at 0 to 3.
    buildRows();
    for (LabeledSlider* row : m_rows)
        stack->addWidget(row);

    m_color.onChange(this, [this] {
        refreshGradients();
        update(swatchRect());
    });
    refreshGradients();
}

// Each row carries a pointer to its component member, so one loop and one setter serve all four.
// The order of the table is the order of the indices in refreshGradients and row().
void HSBColorPicker::buildRows()
{
    struct Row {
        const char* label;
        double HSBColorPicker::*component;
    };
    const Row rows[] = {{"H", &HSBColorPicker::m_h},
                        {"S", &HSBColorPicker::m_s},
                        {"B", &HSBColorPicker::m_b},
                        {"A", &HSBColorPicker::m_a}};
    for (const Row& row : rows) {
        // Copied into the two lambdas, since the rows table is gone by the time a slider calls
        // them.
        const auto component = row.component;
        ValueBinding<double> binding{[this, component] { return this->*component; },
                                     [this, component](const double& value) { setComponent(component, value); },
                                     {}};
        m_rows.append(new LabeledSlider(QString::fromLatin1(row.label), std::move(binding), this));
    }
}

QRect HSBColorPicker::swatchRect() const
{
    return m_swatch->geometry();
}

void HSBColorPicker::loadFromColor()
{
    const PaletteColor color = m_color.get().clamped();
    const ColorHsv hsv = ColorHsv::fromColor(color);
    // Compared before the members are overwritten. Components of 0, 0, 1 and 1 equal the initial
    // state, so loading them on the first show writes nothing.
    const bool changed = hsv.hue != m_h || hsv.saturation != m_s || hsv.brightness != m_b || color.a != m_a;
    m_h = hsv.hue;
    m_s = hsv.saturation;
    m_b = hsv.brightness;
    m_a = color.a;
    setHexText(ColorHexText::hexString(m_color.get()));
    // The change handlers run once all four are set: one write at most.
    if (changed)
        commit();
    // Needed even when no component changed, because the alpha track is built from the bound
    // colour.
    refreshGradients();
}

void HSBColorPicker::commit()
{
    m_color.set(ColorHsv{m_h, m_s, m_b}.toColor(m_a));
    // Read back from the binding after the write, so the field shows the colour as the binding now
    // returns it.
    setHexText(ColorHexText::hexString(m_color.get()));
}

// Text that does not parse leaves the colour, the components and the text untouched. The write has
// to come before the reload, which reads the bound colour again.
void HSBColorPicker::applyHex()
{
    const std::optional<PaletteColor> color = ColorHexText::parseHex(m_hexField->text());
    if (!color)
        return;
    m_color.set(*color);
    loadFromColor();
}

void HSBColorPicker::setComponent(double HSBColorPicker::*component, double value)
{
    // An unchanged value stops here, without a write or a repaint.
    if (this->*component == value)
        return;
    this->*component = value;
    commit();
    refreshGradients();
}

void HSBColorPicker::refreshGradients()
{
    m_rows.at(0)->slider().setGradient(HsbGradients::hue());
    m_rows.at(1)->slider().setGradient(HsbGradients::saturation(m_h, m_b));
    m_rows.at(2)->slider().setGradient(HsbGradients::brightness(m_h, m_s));
    m_rows.at(3)->slider().setGradient(HsbGradients::alpha(m_color.get()));
    for (LabeledSlider* row : m_rows)
        row->slider().update();
}

void HSBColorPicker::setHexText(const QString& text)
{
    // Setting equal text would still move the cursor to the end and drop the selection.
    if (m_hexField->text() != text)
        m_hexField->setText(text);
}

void HSBColorPicker::checkHex()
{
    m_hexValid = ColorHexText::isHexValid(m_hexField->text());
    // Starts from the field's own palette, so the transparent base set in the constructor survives
    // each change of text colour.
    QPalette palette = m_hexField->palette();
    const QColor text = m_hexValid ? PreferencesStyle::textColor(this->palette(), PreferencesStyle::Tone::primary)
                                   : PreferencesStyle::drawn(SystemColors::red());
    palette.setColor(QPalette::Text, text);
    m_hexField->setPalette(palette);
}

void HSBColorPicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window
    // returns; the picker then keeps its components.
    if (!event->spontaneous())
        loadFromColor();
}

void HSBColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath swatch;
    // The inset of 0.25 is half the pen's width, so the outline stays inside the swatch: 36 by 22
    // becomes a path of 35.5 by 21.5.
    swatch.addRoundedRect(QRectF(swatchRect()).adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
    painter.fillPath(swatch, PreferencesStyle::drawn(m_color.get()));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.15f), 0.5));
    painter.drawPath(swatch);
}
