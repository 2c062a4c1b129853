/*
 * Lays out a resizable side column and keeps one live width in step across the column, the panel
 * and the divider. Each width change goes through setLiveWidth(): the default at construction, a
 * drag, and the stored width on show. The divider's second callback is the only place that writes
 * the setting.
 */
#include "OutlineSidebarPanel.h"

#include "NotePreviewWindowMath.h"

#include "MirelNotes/HistoryPanels/NoteOutlineView.h"
#include "MirelNotes/HistoryPanels/SidebarDividerView.h"
#include "MirelNotes/Ui/Hairline.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

void fillOutlineWidget(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    widget.setPalette(palette);
}

// Replaces the alpha instead of scaling it: a colour at 0.5 given 0.2 comes out at 0.2, not 0.1.
QColor outlineAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

OutlineSidebarPanel::OutlineSidebarPanel(WidthSetting width, std::function<void(int)> onScrollToLine, QWidget* parent)
    : QWidget(parent)
    , m_width(std::move(width))
    , m_liveWidth(NotePreviewWindowMath::sidebarDefault)
    , m_divider(new SidebarDividerView([this](double dragged) { setLiveWidth(dragged); },
                                       [this] {
                                           if (m_width.write)
                                               m_width.write(m_liveWidth);
                                       },
                                       this))
{
    setObjectName(QStringLiteral("outlineSidebarPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_divider);
    row->addWidget(makeColumn(std::move(onScrollToLine)));
    // Must follow makeColumn(), which creates the m_column that this call sizes.
    setLiveWidth(m_liveWidth);
}

QWidget* OutlineSidebarPanel::makeColumn(std::function<void(int)> onScrollToLine)
{
    m_column = new QWidget(this);
    // A plain child widget does not paint its palette's Window colour by itself; the background
    // from setColors() shows through this flag.
    m_column->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QLabel(QStringLiteral("Outline"), m_column);
    m_header->setObjectName(QStringLiteral("outlineHeader"));
    m_header->setFont(ShadeStyle::font(11, QFont::DemiBold));
    m_header->setContentsMargins(12, 8, 12, 8);
    column->addWidget(m_header);
    m_rule = new Hairline(Qt::Horizontal, m_column);
    column->addWidget(m_rule);
    m_outline = new NoteOutlineView(std::nullopt, std::move(onScrollToLine), true, m_column);
    column->addWidget(m_outline, 1);
    return m_column;
}

void OutlineSidebarPanel::setStructure(std::optional<DocumentStructure> structure)
{
    m_outline->setStructure(std::move(structure));
}

void OutlineSidebarPanel::setColors(const Colors& colors)
{
    fillOutlineWidget(*m_column, colors.background);
    QPalette header = m_header->palette();
    header.setColor(QPalette::WindowText, colors.dim);
    m_header->setPalette(header);
    m_rule->setColor(outlineAlpha(colors.dim, 0.2));
    m_outline->setDark(colors.dark);
}

void OutlineSidebarPanel::showEvent(QShowEvent* event)
{
    if (m_width.read)
        setLiveWidth(m_width.read());
    QWidget::showEvent(event);
}

void OutlineSidebarPanel::setLiveWidth(double width)
{
    m_liveWidth = width;
    m_column->setFixedWidth(std::max(0, int(std::lround(width))));
    setFixedWidth(SidebarDividerView::stripWidth + m_column->width());
    m_divider->setCurrentWidth(width);
    emit widthChanged();
}
