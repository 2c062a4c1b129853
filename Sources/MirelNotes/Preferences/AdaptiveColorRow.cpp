/*
 * Binds one AdaptiveColor to a row of child widgets. A click handler reads the current value,
 * derives a whole new one with an AdaptiveColorEdits function and sends it through write(); the
 * two colour tiles do the same through narrower bindings made by colorBinding(). The widgets are
 * not updated on that path: refresh() runs from the binding's change callback and sets them from
 * the value read afresh, so a change the binding reports from elsewhere shows up the same way.
 */
#include "AdaptiveColorRow.h"

#include "ColorTileButton.h"
#include "PlainTextButton.h"
#include "PreferencesStyle.h"

#include "MirelNotesCore/Settings/AdaptiveColorEdits.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int spacing = 6;
constexpr int tileSize = 18;

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(PreferencesStyle::caption2());
    PreferencesStyle::setTone(*label, PreferencesStyle::Tone::tertiary);
    return label;
}

} // namespace

// The initialisers run in the header's declaration order, and two things depend on it:
// colorBinding() copies m_value, and the captions, tiles and text buttons take m_trailing as
// parent, so both must stay declared ahead of them.
AdaptiveColorRow::AdaptiveColorRow(const QString& label, ValueBinding<AdaptiveColor> value, AdaptiveColor defaultValue,
                                   QWidget* parent)
    : QWidget(parent)
    , m_value(std::move(value))
    , m_default(std::move(defaultValue))
    , m_enabled(new QCheckBox(this))
    , m_name(new QLabel(label, this))
    , m_trailing(new QWidget(this))
    , m_darkCaption(caption(QStringLiteral("Dark"), m_trailing))
    , m_darkTile(new ColorTileButton(colorBinding(&AdaptiveColor::dark, AdaptiveColorEdits::withDark), tileSize,
                                     m_trailing))
    , m_lightAuto(new PlainTextButton(QStringLiteral("Light: auto"), PreferencesStyle::caption2(),
                                      PreferencesStyle::Tone::tertiary, m_trailing))
    , m_lightCaption(caption(QStringLiteral("Light"), m_trailing))
    , m_lightTile(new ColorTileButton(colorBinding(&AdaptiveColor::light, AdaptiveColorEdits::withLight), tileSize,
                                      m_trailing))
    , m_auto(new PlainTextButton(QStringLiteral("auto"), PreferencesStyle::caption2(), PreferencesStyle::Tone::tertiary,
                                 m_trailing))
    , m_reset(new PlainTextButton(QStringLiteral("Reset"), PreferencesStyle::caption(),
                                  PreferencesStyle::Tone::secondary, m_trailing))
{
    m_name->setFont(PreferencesStyle::body());
    m_lightAuto->setToolTip(QStringLiteral("Click to set an explicit light-mode colour"));
    m_auto->setToolTip(QStringLiteral("Auto-generate light colour from dark"));

    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(spacing);
    for (QWidget* item : {static_cast<QWidget*>(m_darkCaption), static_cast<QWidget*>(m_darkTile),
                          static_cast<QWidget*>(m_lightAuto), static_cast<QWidget*>(m_lightCaption),
                          static_cast<QWidget*>(m_lightTile), static_cast<QWidget*>(m_auto),
                          static_cast<QWidget*>(m_reset)})
        trailing->addWidget(item, 0, Qt::AlignVCenter);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(m_enabled, 0, Qt::AlignVCenter);
    row->addWidget(m_name, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_trailing, 0, Qt::AlignVCenter);

    // The clicked signal does not fire for the setChecked() call in refresh(), as toggled would,
    // so showing a new value never writes it back.
    connect(m_enabled, &QCheckBox::clicked, this,
            [this](bool on) { write(AdaptiveColorEdits::withEnabled(m_value.get(), on)); });
    connect(m_lightAuto, &QAbstractButton::clicked, this,
            [this] { write(AdaptiveColorEdits::explicitLight(m_value.get())); });
    connect(m_auto, &QAbstractButton::clicked, this,
            [this] { write(AdaptiveColorEdits::automaticLight(m_value.get())); });
    connect(m_reset, &QAbstractButton::clicked, this,
            [this] { write(AdaptiveColorEdits::reset(m_value.get(), m_default)); });
    m_value.onChange(this, [this] { refresh(); });
    refresh();
}

// Narrows the binding of the whole setting to one colour. Reading picks the field out; writing
// applies the edit to the value as it is at that moment, not to a snapshot from when the row was
// built. The lambdas hold a copy of the binding and do not refer to the row.
ValueBinding<PaletteColor> AdaptiveColorRow::colorBinding(
    PaletteColor AdaptiveColor::*field, AdaptiveColor (*edit)(const AdaptiveColor&, const PaletteColor&)) const
{
    const ValueBinding<AdaptiveColor> value = m_value;
    return ValueBinding<PaletteColor>{[value, field] { return value.get().*field; },
                                      [value, edit](const PaletteColor& color) { value.set(edit(value.get(), color)); },
                                      value.observe};
}

void AdaptiveColorRow::write(const AdaptiveColor& next) const
{
    m_value.set(next);
}

void AdaptiveColorRow::refresh()
{
    const AdaptiveColor value = m_value.get();
    m_enabled->setChecked(value.isEnabled);
    PreferencesStyle::setTone(*m_name, value.isEnabled ? PreferencesStyle::Tone::primary
                                                       : PreferencesStyle::Tone::secondary);
    // Hiding the container hides its children too, but each child keeps its own visibility flag.
    // The lines below therefore matter even while the setting is off: they decide what appears
    // once it is on.
    m_trailing->setVisible(value.isEnabled);
    // With autoLight true only this button stands for the light colour; with false the caption,
    // tile and "auto" replace it.
    m_lightAuto->setVisible(value.autoLight);
    m_lightCaption->setVisible(!value.autoLight);
    m_lightTile->setVisible(!value.autoLight);
    m_auto->setVisible(!value.autoLight);
}
