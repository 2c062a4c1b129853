/*
 * Checks a label that shortens its text only when painting, by comparing a grab of it with a
 * picture the test paints itself. drawnAs() rebuilds the expected pixels from the label's own
 * size, font and colours, once for the right elide mode and once for the wrong one. The same test
 * runs for a plain label, which gives up its end, and for a path label, which gives up its middle.
 */
#include "MirelNotes/Ui/ElidedLabel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString longPath = QStringLiteral("/home/someone/Notes/projects/2026/winter/meeting-minutes.md");

// The label's text drawn as the label should draw it, given up at `mode`, on
// the window colour a grab puts behind it.
QImage drawnAs(const ElidedLabel& label, Qt::TextElideMode mode)
{
    QPixmap image(label.size());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(image.rect(), label.palette().color(label.backgroundRole()));
    painter.setFont(label.font());
    painter.setPen(label.palette().color(label.foregroundRole()));
    const QRect area = label.contentsRect();
    // The text is shortened to the width the label really got, so the picture is right only after
    // the layout has run.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     label.fontMetrics().elidedText(label.text(), mode, area.width()));
    painter.end();
    // Images of different formats do not compare equal, so both sides are brought to the same one.
    return image.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Qt::TextElideMode otherMode(Qt::TextElideMode mode)
{
    return mode == Qt::ElideMiddle ? Qt::ElideRight : Qt::ElideMiddle;
}

struct Case {
    const char* name;
    bool path;
    Qt::TextElideMode mode;
};

class ElidedLabelTest : public ::testing::TestWithParam<Case> {};

TEST_P(ElidedLabelTest, KeepsItsWholeTextAndTakesTheWidthItsRowLeaves)
{
    const Case c = GetParam();
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    ElidedLabel* label = c.path ? ElidedLabel::path(longPath, &row) : new ElidedLabel(longPath, &row);
    layout->addWidget(label);
    // The row is much narrower than the path, which forces the label to shorten it.
    row.resize(120, 30);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));

    EXPECT_EQ(label->text(), longPath) << "text() stays whole";
    EXPECT_LE(label->width(), 120);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    const QImage drawn = label->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(drawn, drawnAs(*label, c.mode)) << "the row squeezed it and it gave up the right part";
    // This also proves that the text was cut at all: if it fitted, both modes would draw the same
    // picture and the check would fail.
    EXPECT_NE(drawn, drawnAs(*label, otherMode(c.mode)));
    EXPECT_EQ(label->toolTip(), c.path ? longPath : QString());
    const int ellipsis = label->fontMetrics().horizontalAdvance(QStringLiteral("…"));
    // A path label keeps room for at least the ellipsis, while a plain one may shrink to nothing.
    EXPECT_EQ(label->minimumSizeHint().width(), c.path ? ellipsis : 0);
}

// The last argument turns each case's name into the suffix of its test, so a failure reads "end"
// or "path" and not an index.
INSTANTIATE_TEST_SUITE_P(Modes, ElidedLabelTest,
                         ::testing::Values(Case{"end", false, Qt::ElideRight}, Case{"path", true, Qt::ElideMiddle}),
                         [](const ::testing::TestParamInfo<Case>& named) { return std::string(named.param.name); });

} // namespace
