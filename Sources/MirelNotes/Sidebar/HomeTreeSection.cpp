#include "HomeTreeSection.h"

#include "DisplayText.h"
#include "DotPickerPopover.h"
#include "MirelNotes/Ui/FolderGroups.h"
#include "SidebarStyle.h"

#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 5;
constexpr int spacing = 6;
constexpr int disclosureWidth = 14;
constexpr int dotSize = 7;
constexpr int dotSpacing = 3;
constexpr int plusSize = 14;
constexpr int removeSize = 12;

QFont nameFont()
{
    return SidebarStyle::font(12, QFont::Medium);
}

} // namespace

HomeTreeSection::HomeTreeSection(AppPreferences& prefs, FileTreeActions& actions, FileTreeConfig config, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
    , m_actions(actions)
    , m_config(std::move(config))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&m_prefs, &AppPreferences::changed, this, qOverload<>(&QWidget::update));
}

void HomeTreeSection::setConfig(FileTreeConfig config)
{
    m_config = std::move(config);
    update();
}

void HomeTreeSection::setExpanded(bool expanded)
{
    m_expanded = expanded;
    update();
}

QList<qint64> HomeTreeSection::assignedGroups() const
{
    return ::assignedGroups(m_prefs, m_config.rootPath);
}

FileNode HomeTreeSection::rootNode() const
{
    return FileNode{fileUrl(m_config.rootPath), m_config.displayName(), true, m_nodes, QDateTime::currentDateTime()};
}

// Out of line: the popover is only named in the header.
DotPickerPopover* HomeTreeSection::picker() const
{
    return m_picker;
}

QSize HomeTreeSection::sizeHint() const
{
    return QSize(200, std::max(QFontMetrics(nameFont()).height(), plusSize) + 2 * verticalPadding);
}

QRect HomeTreeSection::removeRect() const
{
    return QRect(width() - horizontalPadding - removeSize, (height() - removeSize) / 2, removeSize, removeSize);
}

QRect HomeTreeSection::groupAreaRect() const
{
    const auto count = int(assignedGroups().size());
    const int right = removeRect().left() - spacing;
    if (count == 0)
        return QRect(right - plusSize, (height() - plusSize) / 2, plusSize, plusSize);
    const int width = count * dotSize + (count - 1) * dotSpacing;
    return QRect(right - width, (height() - dotSize) / 2, width, dotSize);
}

QRect HomeTreeSection::disclosureRect() const
{
    const int left = horizontalPadding;
    return QRect(left, 0, std::max(0, groupAreaRect().left() - spacing - left), height());
}

void HomeTreeSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), SidebarStyle::primary(palette(), 0.02));
    const QRect disclosure = disclosureRect();
    painter.save();
    painter.translate(disclosure.left() + disclosureWidth / 2.0, height() / 2.0);
    painter.rotate(m_expanded ? 90 : 0);
    SymbolIcons::paint(painter, QStringLiteral("chevron.right.square"), QRectF(-5.5, -5.5, 11, 11),
                       SidebarStyle::secondary(palette()));
    painter.restore();
    const QRect name = disclosure.adjusted(disclosureWidth + spacing, 0, 0, 0);
    painter.setFont(nameFont());
    painter.setPen(SidebarStyle::primary(palette(), 0.75));
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                     DisplayText::elided(m_config.displayName(), nameFont(), name.width()));
    paintGroupArea(painter);
    if (m_hovering)
        SymbolIcons::paint(painter, QStringLiteral("xmark"), QRectF(removeRect()).adjusted(1.5, 1.5, -1.5, -1.5),
                           SidebarStyle::secondary(palette(), 0.5));
}

void HomeTreeSection::paintGroupArea(QPainter& painter)
{
    const QList<qint64> groups = assignedGroups();
    const QRect area = groupAreaRect();
    if (groups.isEmpty()) {
        if (m_hovering)
            SymbolIcons::paint(painter, QStringLiteral("plus.circle"), QRectF(area).adjusted(2, 2, -2, -2),
                               SidebarStyle::secondary(palette(), 0.6));
        return;
    }
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < groups.size(); ++i) {
        painter.setBrush(groupColor(workspaceColorIndex(m_prefs, groups.at(i))));
        painter.drawEllipse(QRect(area.left() + i * (dotSize + dotSpacing), area.top(), dotSize, dotSize));
    }
}

void HomeTreeSection::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void HomeTreeSection::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

void HomeTreeSection::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (removeRect().contains(point))
        emit removeRequested();
    else if (groupAreaRect().contains(point))
        openPicker();
    else if (disclosureRect().contains(point))
        emit toggleRequested();
}

void HomeTreeSection::openPicker()
{
    if (m_picker)
        m_picker->close();
    m_picker = new DotPickerPopover(m_prefs, m_actions, m_config.rootPath, this);
    const QRect area = groupAreaRect();
    m_picker->popUp(QRect(mapToGlobal(area.topLeft()), area.size()), Qt::BottomEdge);
}

void HomeTreeSection::fillContextMenu(QMenu& menu)
{
    if (m_folderMenuBuilder)
        m_folderMenuBuilder(menu, rootNode());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Close File Tree"), this, &HomeTreeSection::removeRequested);
}

void HomeTreeSection::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    fillContextMenu(menu);
    menu.exec(event->globalPos());
}

bool HomeTreeSection::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (removeRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("Remove file tree"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
