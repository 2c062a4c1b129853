#include "WorkspaceMarker.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>

WorkspaceMarker::WorkspaceMarker(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
}

void WorkspaceMarker::setLook(const QColor& color, bool hasFolder, bool visible)
{
    m_color = color;
    m_hasFolder = hasFolder;
    m_visible = visible;
    update();
}

double WorkspaceMarker::opacity() const
{
    if (!m_visible)
        return 0.35;
    return m_hasFolder ? 1 : 0.7;
}

void WorkspaceMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    if (m_hasFolder) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    } else {
        SymbolIcons::paint(painter, QStringLiteral("nosign"), QRectF(rect()), m_color);
    }
}
