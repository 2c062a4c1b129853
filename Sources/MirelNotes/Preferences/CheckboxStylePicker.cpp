#include "CheckboxStylePicker.h"

#include "CheckboxStyleCell.h"
#include "PreferencesStyle.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int columns = 3;

} // namespace

CheckboxStylePicker::CheckboxStylePicker(ValueBinding<CheckboxStyle> style, ValueBinding<CheckboxColorMode> colorMode,
                                         const PaletteColor& accentColor, QWidget* parent)
    : QWidget(parent)
    , m_style(std::move(style))
    , m_colorMode(std::move(colorMode))
    , m_modes(new QButtonGroup(this))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto* headline = new QLabel(QStringLiteral("Checkboxes"), this);
    headline->setFont(PreferencesStyle::headline());
    stack->addWidget(headline);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    stack->addLayout(grid);
    buildCells(ShadeStyle::color(accentColor.clamped()), *grid);
    stack->addWidget(buildModeChoice());

    m_style.onChange(this, [this] { refresh(); });
    m_colorMode.onChange(this, [this] { refresh(); });
    refresh();
}

void CheckboxStylePicker::buildCells(const QColor& accent, QGridLayout& grid)
{
    int position = 0;
    for (const CheckboxStyle style : checkboxStyleCases()) {
        auto* cell = new CheckboxStyleCell(style, accent, [this, style] { m_style.set(style); }, this);
        grid.addWidget(cell, position / columns, position % columns);
        m_cells.append(cell);
        ++position;
    }
    for (int column = 0; column < columns; ++column)
        grid.setColumnStretch(column, 1);
}

QWidget* CheckboxStylePicker::buildModeChoice()
{
    auto* choice = new QWidget(this);
    auto* row = new QHBoxLayout(choice);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("Colour"), choice));
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    for (const CheckboxColorMode mode : checkboxColorModeCases()) {
        auto* button = new QPushButton(displayName(mode), choice);
        button->setCheckable(true);
        m_modes->addButton(button, int(mode));
        segments->addWidget(button);
    }
    row->addLayout(segments);
    row->addStretch(1);
    connect(m_modes, &QButtonGroup::idClicked, this,
            [this](int id) { m_colorMode.set(checkboxColorModeCases()[size_t(id)]); });
    return choice;
}

QList<QAbstractButton*> CheckboxStylePicker::modeButtons() const
{
    return m_modes->buttons();
}

void CheckboxStylePicker::refresh()
{
    const CheckboxStyle style = m_style.get();
    const CheckboxColorMode mode = m_colorMode.get();
    for (CheckboxStyleCell* cell : m_cells) {
        cell->setSelected(cell->style() == style);
        cell->setColorMode(mode);
    }
    m_modes->button(int(mode))->setChecked(true);
}
