#include "ThemeList.h"

#include "ThemeListRow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int listHeight = 200;
constexpr int dividerIndent = 8;

QWidget* indentedDivider(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(dividerIndent, 0, 0, 0);
    auto* line = new QWidget(holder);
    line->setFixedHeight(1);
    QPalette colors = line->palette();
    QColor edge = colors.color(QPalette::WindowText);
    edge.setAlphaF(0.1f);
    colors.setColor(QPalette::Window, edge);
    line->setPalette(colors);
    line->setAutoFillBackground(true);
    layout->addWidget(line);
    return holder;
}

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
    for (const Theme listed : themeCases()) {
        auto* row = new ThemeListRow(listed, content);
        connect(row, &ThemeListRow::picked, this, [this](Theme picked) { m_theme.set(picked); });
        m_rows.append(row);
        column->addWidget(row);
        column->addWidget(indentedDivider(content));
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
