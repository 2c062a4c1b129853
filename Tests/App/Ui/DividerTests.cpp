/*
 * Builds dividers and hairlines, renders them into images and compares single pixels, so what is
 * checked is the painted result and not just the settings. The helper drawn() gives a lone widget
 * a size and grabs it; the hairlines are placed by a layout in a shown host, which is grabbed
 * whole. Dark hosts make the lines stand out from what surrounds them.
 */
#include "MirelNotes/Ui/Divider.h"
#include "MirelNotes/Ui/Hairline.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// grab() renders a widget that was never shown, so the size has to be set by hand first.
QImage drawn(QWidget& widget, QSize size)
{
    widget.resize(size);
    return widget.grab().toImage();
}

// A divider is a plain frame line across or down its layout, one pixel of its
// colour in the middle of its three.
TEST(Divider, IsAPlainLineInItsColourAcrossOrDown)
{
    const QColor red(0xe0, 0x20, 0x20);
    struct Case {
        Qt::Orientation orientation;
        QFrame::Shape shape;
        QSize size;
        QPoint line;
        QPoint beside;
    };
    // In the 40 by 3 image the line lies in row 1, the middle of rows 0 to 2, and row 0 must stay
    // free. The vertical case swaps the axes.
    for (const Case& c : {Case{Qt::Horizontal, QFrame::HLine, {40, 3}, {20, 1}, {20, 0}},
                          Case{Qt::Vertical, QFrame::VLine, {3, 40}, {1, 20}, {0, 20}}}) {
        QWidget host;
        host.setAutoFillBackground(true);
        host.setPalette(QPalette(Qt::black));
        QFrame* divider = makeDivider(c.orientation, red, &host);
        EXPECT_EQ(divider->frameShape(), c.shape);
        EXPECT_EQ(divider->frameShadow(), QFrame::Plain);
        const QImage image = drawn(*divider, c.size);
        EXPECT_EQ(image.pixelColor(c.line), red);
        EXPECT_NE(image.pixelColor(c.beside), red);
    }
}

TEST(Divider, AFaintDividerIsTheParentsTextAtItsStrength)
{
    QWidget host;
    QPalette colors = host.palette();
    colors.setColor(QPalette::WindowText, QColor(10, 20, 30));
    host.setPalette(colors);
    QFrame* divider = makeFaintDivider(Qt::Horizontal, 0.25, &host);
    const QColor line = divider->palette().color(QPalette::WindowText);
    // rgb() leaves the alpha out, so the colour and the strength are checked apart.
    EXPECT_EQ(line.rgb(), QColor(10, 20, 30).rgb());
    // The tolerance is one step of an 8-bit alpha: 0.25 may be kept as 64/255, which is about
    // 0.251.
    EXPECT_NEAR(line.alphaF(), 0.25, 1.0 / 255);
}

// A hairline is one filled pixel thick; an inset one leaves its leading
// pixels to what lies behind it, and takes a new colour when told.
TEST(Hairline, FillsOnePixelAfterItsInsetInItsColour)
{
    QWidget host;
    host.setAutoFillBackground(true);
    host.setPalette(QPalette(Qt::black));
    auto* column = new QVBoxLayout(&host);
    // Without margins, x = 0 in the host is also the first pixel of each hairline, which the pixel
    // checks below rely on.
    column->setContentsMargins(0, 0, 0, 0);
    auto* plain = new Hairline(Qt::Horizontal, &host);
    auto* inset = new Hairline(QColor(Qt::green), 10, &host);
    column->addWidget(plain);
    column->addWidget(inset);
    host.resize(60, 20);
    host.show();
    plain->setColor(QColor(Qt::blue));
    EXPECT_EQ(plain->height(), 1);
    EXPECT_EQ(inset->height(), 1);
    // The layout decides how it spreads the spare height, so the rows are read back instead of
    // assumed.
    const int plainRow = plain->y();
    const int insetRow = inset->y();
    QImage image = host.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, plainRow), QColor(Qt::blue));
    // With an inset of 10, x = 5 lies before the line and x = 30 on it.
    EXPECT_EQ(image.pixelColor(5, insetRow), QColor(Qt::black)) << "the inset shows what lies behind";
    EXPECT_EQ(image.pixelColor(30, insetRow), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(30, insetRow + 1), QColor(Qt::black)) << "one pixel thick";
    inset->setColor(QColor(Qt::red));
    // The earlier image is a snapshot and does not follow the new colour, so the host is grabbed
    // again.
    image = host.grab().toImage();
    EXPECT_EQ(image.pixelColor(30, insetRow), QColor(Qt::red));

    const Hairline down(QColor(Qt::red), Qt::Vertical);
    EXPECT_EQ(down.maximumWidth(), 1);
    EXPECT_EQ(down.palette().color(QPalette::Window), QColor(Qt::red));
}

} // namespace
