#include "ThemeList.h"

#include "ThemeListRow.h"

#include "MirelNotes/Ui/Hairline.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int listHeight = 200;
constexpr int dividerIndent = 8;

constexpr float dividerStrength = 0.1f;

} // namespace

ThemeList::ThemeList(ValueBinding<Theme> theme, QWidget* parent)
    : QScrollArea(parent)
    , m_theme(std::move(theme))
{
    setFixedHeight(listHeight);
    setFrameShape(QFrame::StyledPanel);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(viewport());
    content->setAutoFillBackground(true);
    content->setBackgroundRole(QPalette::Base);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QColor rowDivider = content->palette().color(QPalette::WindowText);
    rowDivider.setAlphaF(dividerStrength);
    for (const Theme listed : themeCases()) {
        auto* row = new ThemeListRow(listed, content);
        connect(row, &ThemeListRow::picked, this, [this](Theme picked) { m_theme.set(picked); });
        m_rows.append(row);
        column->addWidget(row);
        column->addWidget(new Hairline(rowDivider, dividerIndent, content));
    }
    column->addStretch(1);
    setWidget(content);
    showCurrent();
    m_theme.onChange(this, [this] { showCurrent(); });
}

void ThemeList::showCurrent()
{
    const Theme current = m_theme.get();
    for (ThemeListRow* row : std::as_const(m_rows))
        row->setCurrent(row->theme() == current);
}
