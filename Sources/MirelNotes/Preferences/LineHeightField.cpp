#include "LineHeightField.h"

#include "LineHeightText.h"
#include "PreferencesStyle.h"

#include <QEvent>

namespace {

constexpr int lineHeightFieldWidth = 52;

} // namespace

LineHeightField::LineHeightField(ValueBinding<double> value, QWidget* parent)
    : QLineEdit(parent)
    , m_value(std::move(value))
{
    setFixedWidth(lineHeightFieldWidth);
    setFont(PreferencesStyle::body());
    setAccessibleName(QStringLiteral("Line height"));
    showValue();
    connect(this, &QLineEdit::editingFinished, this, &LineHeightField::commit);
    m_value.onChange(this, [this] { showValue(); });
}

void LineHeightField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        showValue();
}

void LineHeightField::showValue()
{
    setText(LineHeightText::format(m_value.get(), locale()));
}

void LineHeightField::commit()
{
    // Focus leaving an untouched field writes nothing, whatever is stored.
    if (text() == LineHeightText::format(m_value.get(), locale()))
        return;
    if (const std::optional<double> typed = LineHeightText::parse(text(), locale()))
        m_value.set(*typed);
    // A refused entry goes back to the stored value; an accepted one is
    // written in the field's own form.
    showValue();
}
