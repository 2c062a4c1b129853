/*
 * Builds a frame line and fades its colour through its own palette copy.
 */
#include "EditorDivider.h"

#include <QFrame>
#include <QPalette>

namespace {

constexpr float editorDividerStrength = 0.15f;

} // namespace

QFrame* makeEditorDivider(Qt::Orientation orientation, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame line is drawn in WindowText, so only that role gets the low alpha.
    QPalette colors = line->palette();
    QColor edge = colors.color(QPalette::WindowText);
    edge.setAlphaF(editorDividerStrength);
    colors.setColor(QPalette::WindowText, edge);
    line->setPalette(colors);
    return line;
}
