#include "MessageBoxTitleRoom.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// Window managers draw the title in a bold face, often larger than the
// application's; a bold face a little larger keeps the estimate on the safe side.
QFont titleFont(const QMessageBox& box)
{
    QFont font = box.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    return font;
}

} // namespace

int titleBarFrameRoom(int lineHeight)
{
    // An icon and three buttons, each a little over a line high, with the gaps
    // and borders between them.
    return 8 * lineHeight;
}

void makeRoomForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QFontMetrics metrics(titleFont(box));
    const QMargins margins = grid->contentsMargins();
    const int needed = metrics.horizontalAdvance(box.windowTitle()) + titleBarFrameRoom(metrics.height())
                       - margins.left() - margins.right();
    // A spacer across every column: the box's own sizing counts its width.
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}
