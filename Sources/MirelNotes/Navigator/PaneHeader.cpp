#include "MirelNotes/Navigator/PaneHeader.h"

#include "MirelNotes/Navigator/PaneControls.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int headerColumnSpacing = 8;
constexpr int headerRowSpacing = 6;

void setPaneHeaderLabelColor(QLabel& label, const QColor& color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

QString paneWholeMs(double ms)
{
    return QString::number(static_cast<long long>(std::trunc(ms)));
}

} // namespace

PaneHeader::PaneHeader(QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_folder(new QLabel(this))
    , m_timing(new QLabel(this))
    , m_titleBlock(new QWidget(this))
    , m_controls(new PaneControls(this))
    , m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("paneHeader"));
    m_title->setObjectName(QStringLiteral("paneTitle"));
    m_folder->setObjectName(QStringLiteral("paneFolder"));
    m_timing->setObjectName(QStringLiteral("paneTiming"));
    m_title->setFont(ShadeStyle::font(12, QFont::DemiBold));
    m_folder->setFont(ShadeStyle::font(10));
    m_timing->setFont(ShadeStyle::font(10));
    // Long names may be cut: the header must never hold the pane wider.
    m_title->setMinimumWidth(1);
    m_folder->setMinimumWidth(1);
    auto* stack = new QVBoxLayout(m_titleBlock);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(m_title);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(m_folder);
    line->addWidget(m_timing);
    line->addStretch(1);
    stack->addLayout(line);
    m_grid->setContentsMargins(12, 8, 12, 8);
    m_grid->setHorizontalSpacing(headerColumnSpacing);
    m_grid->setVerticalSpacing(headerRowSpacing);
    arrange(true);
}

void PaneHeader::setNote(const QUrl& url)
{
    const QFileInfo file(url.toLocalFile());
    m_title->setText(file.completeBaseName());
    m_folder->setText(file.dir().dirName());
    arrange(width() >= wideWidth());
}

void PaneHeader::setTiming(std::optional<double> wallMs, std::optional<double> renderMs)
{
    const QString text = timingText(wallMs, renderMs);
    m_timing->setText(text);
    m_timing->setVisible(!text.isEmpty());
}

void PaneHeader::setColors(const QColor& foreground, const QColor& dim)
{
    setPaneHeaderLabelColor(*m_title, foreground);
    setPaneHeaderLabelColor(*m_folder, dim);
    QColor faint = dim;
    faint.setAlphaF(0.6f);
    setPaneHeaderLabelColor(*m_timing, faint);
}

QString PaneHeader::title() const
{
    return m_title->text();
}

QString PaneHeader::folder() const
{
    return m_folder->text();
}

QString PaneHeader::timing() const
{
    return m_timing->text();
}

QString PaneHeader::timingText(std::optional<double> wallMs, std::optional<double> renderMs)
{
    if (!wallMs || !renderMs)
        return {};
    return QStringLiteral("\u00B7 %1ms wall / %2ms render").arg(paneWholeMs(*wallMs), paneWholeMs(*renderMs));
}

// The width the title and the controls need side by side.
int PaneHeader::wideWidth() const
{
    const QMargins margins = m_grid->contentsMargins();
    return margins.left() + m_titleBlock->sizeHint().width() + headerColumnSpacing +
           m_controls->sizeHint().width() + margins.right();
}

// A child's size hint changed (the timings appeared, the change group showed):
// what fitted side by side may fit no longer.
bool PaneHeader::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        arrange(width() >= wideWidth());
    return handled;
}

void PaneHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width() >= wideWidth());
}

void PaneHeader::arrange(bool wide)
{
    if (wide == m_wide && m_grid->count() > 0)
        return;
    m_wide = wide;
    m_grid->removeWidget(m_titleBlock);
    m_grid->removeWidget(m_controls);
    if (wide) {
        m_grid->addWidget(m_titleBlock, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_grid->addWidget(m_controls, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setColumnStretch(0, 1);
    } else {
        m_grid->addWidget(m_titleBlock, 0, 0, 1, 2, Qt::AlignLeft);
        m_grid->addWidget(m_controls, 1, 0, 1, 2, Qt::AlignRight);
    }
}
