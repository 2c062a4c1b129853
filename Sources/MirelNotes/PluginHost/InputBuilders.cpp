#include "InputBuilders.h"

#include "ComponentSite.h"

#include "MirelNotes/Ui/LiteralAmpersands.h"
#include "MirelNotes/Ui/ToggleSwitch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The inputs show the context's values and write nothing back: an edit is
// undone on the spot and reported to no one.
namespace ComponentBuilders {

namespace {

QString lookedUpText(const QString& field, const ComponentSite& site)
{
    const std::optional<FrontMatterValue> value = site.inputs.context.value(field);
    return value ? value->asString() : QString();
}

bool lookedUpFlag(const QString& field, const ComponentSite& site)
{
    const std::optional<FrontMatterValue> value = site.inputs.context.value(field);
    return value && value->boolValue().value_or(false);
}

// A check box or switch that goes back to the context's value when clicked.
void addReadOnlyToggle(QAbstractButton* button, bool on, const ComponentSite& site)
{
    button->setCheckable(true);
    button->setChecked(on);
    QObject::connect(button, &QAbstractButton::clicked, button, [button, on] {
        const QSignalBlocker blocked(button);
        button->setChecked(on);
    });
    site.add(button);
}

void addPlaceholder(const ComponentSite& site)
{
    site.add(site.label(QStringLiteral("Input not yet implemented"), SemanticToken::muted));
}

} // namespace

void build(const Component::TextField& node, const ComponentSite& site)
{
    auto* field = new QLineEdit(lookedUpText(node.field, site));
    field->setPlaceholderText(node.placeholder.value_or(node.field));
    field->setReadOnly(true);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    site.add(field);
}

void build(const Component::Select& node, const ComponentSite& site)
{
    auto* picker = new QComboBox;
    picker->setToolTip(node.field);
    picker->addItems(node.options);
    const int selected = int(node.options.indexOf(lookedUpText(node.field, site)));
    picker->setCurrentIndex(selected);
    QObject::connect(picker, &QComboBox::activated, picker, [picker, selected] {
        const QSignalBlocker blocked(picker);
        picker->setCurrentIndex(selected);
    });
    site.add(picker);
}

void build(const Component::Checkbox& node, const ComponentSite& site)
{
    auto* box = new QCheckBox(literalAmpersands(node.label.value_or(node.field)));
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, site.color(SemanticToken::foreground));
    box->setPalette(palette);
    addReadOnlyToggle(box, lookedUpFlag(node.field, site), site);
}

void build(const Component::Toggle& node, const ComponentSite& site)
{
    const ToggleSwitch::Colors colors{site.color(SemanticToken::accent), site.color(SemanticToken::foreground)};
    addReadOnlyToggle(new ToggleSwitch(node.label.value_or(node.field), colors),
                      lookedUpFlag(node.field, site), site);
}

void build(const Component::MultiSelectInput&, const ComponentSite& site) { addPlaceholder(site); }
void build(const Component::DatePicker&, const ComponentSite& site) { addPlaceholder(site); }
void build(const Component::TagEditor&, const ComponentSite& site) { addPlaceholder(site); }
void build(const Component::Stepper&, const ComponentSite& site) { addPlaceholder(site); }
void build(const Component::Slider&, const ComponentSite& site) { addPlaceholder(site); }

} // namespace ComponentBuilders
