#include "DotPickerPopover.h"

#include "FileTreeActions.h"
#include "MirelNotes/Ui/FolderGroups.h"
#include "SidebarStyle.h"

#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int padding = 12;
constexpr int spacing = 6;
constexpr int dotSpacing = 10;
const QString title = QStringLiteral("Assign group root");

QFont titleFont()
{
    return SidebarStyle::font(10, QFont::DemiBold);
}

} // namespace

DotPickerPopover::DotPickerPopover(AppPreferences& prefs, FileTreeActions& actions, QString rootPath, QWidget* parent)
    : QWidget(parent, Qt::Popup)
    , m_prefs(prefs)
    , m_actions(actions)
    , m_rootPath(std::move(rootPath))
{
    setAttribute(Qt::WA_DeleteOnClose);
    connect(&m_prefs, &AppPreferences::changed, this, [this] {
        resize(sizeHint());
        update();
    });
    resize(sizeHint());
}

QList<qint64> DotPickerPopover::groups() const
{
    return visibleGroups(m_prefs);
}

QRect DotPickerPopover::dotRect(int position) const
{
    const int top = padding + QFontMetrics(titleFont()).height() + spacing;
    return QRect(padding + position * (dotSize + dotSpacing), top, dotSize, dotSize);
}

QString DotPickerPopover::helpText(int position) const
{
    return m_prefs.workspaceName(groups().at(position));
}

QSize DotPickerPopover::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    const auto count = int(groups().size());
    const int dotsWidth = count == 0 ? 0 : count * dotSize + (count - 1) * dotSpacing;
    const int height = metrics.height() + (count == 0 ? 0 : spacing + dotSize);
    return QSize(2 * padding + std::max(metrics.horizontalAdvance(title), dotsWidth), 2 * padding + height);
}

void DotPickerPopover::popUp(const QRect& anchor, Qt::Edge side)
{
    const QSize size = sizeHint();
    const QPoint origin = side == Qt::RightEdge
                              ? QPoint(anchor.right() + 1, anchor.center().y() - size.height() / 2)
                              : QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + 1);
    setGeometry(QRect(origin, size));
    show();
}

void DotPickerPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setFont(titleFont());
    painter.setPen(SidebarStyle::secondary(palette()));
    painter.drawText(QRect(padding, padding, width() - 2 * padding, QFontMetrics(titleFont()).height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    const QList<qint64> shown = groups();
    for (int i = 0; i < shown.size(); ++i) {
        const QRect dot = dotRect(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(groupColor(workspaceColorIndex(m_prefs, shown.at(i))));
        painter.drawEllipse(dot);
        if (m_actions.isRoot(m_rootPath, shown.at(i)))
            SymbolIcons::paint(painter, QStringLiteral("checkmark"), QRectF(dot).adjusted(4.5, 4.5, -4.5, -4.5), Qt::white);
    }
}

int DotPickerPopover::dotAt(const QPoint& point) const
{
    const auto count = int(groups().size());
    for (int i = 0; i < count; ++i) {
        if (dotRect(i).contains(point))
            return i;
    }
    return -1;
}

void DotPickerPopover::mouseReleaseEvent(QMouseEvent* event)
{
    const int position = dotAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || position < 0)
        return;
    const qint64 group = groups().at(position);
    if (m_actions.isRoot(m_rootPath, group))
        m_actions.releaseRoot(group);
    else
        m_actions.assignRoot(m_rootPath, group);
}

bool DotPickerPopover::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int position = dotAt(help->pos());
        if (position < 0)
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), helpText(position), this);
        return true;
    }
    return QWidget::event(event);
}
