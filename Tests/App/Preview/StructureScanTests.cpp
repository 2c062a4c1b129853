/*
 * Checks the background scan of a note's structure: the result arrives later, on the GUI thread,
 * and is dropped once the receiving object is gone. Both tests wait for the thread pool and then
 * process events, in that order, as the result is only delivered by the event loop. The table at
 * the end checks whether a structure can belong to a given text.
 */
#include "MirelNotes/Preview/StructureScan.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

TEST(StructureScan, HandsTheScanBackOnTheGuiThread)
{
    QObject context;
    const QString text = QStringLiteral("# a\n\n```\ncode\n```\n");
    std::optional<DocumentStructure> received;
    QString receivedText;
    StructureScan::start(&context, text, [&](const QString& scanned, DocumentStructure structure) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        receivedText = scanned;
        received = std::move(structure);
    });
    EXPECT_FALSE(received.has_value()); // never inside the call
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(receivedText, text);
    EXPECT_EQ(*received, DocumentStructure::scan(text));
}

TEST(StructureScan, GoneContextGetsNothing)
{
    // Declared outside the block, so the closure's reference would still be valid if it were
    // called after the context is destroyed.
    bool called = false;
    {
        QObject context;
        StructureScan::start(&context, QStringLiteral("text\n"), [&](const QString&, DocumentStructure) {
            called = true;
        });
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

struct FitRow {
    const char16_t* structureOf;
    const char16_t* text;
    bool fits;
};

class StructureFit : public testing::TestWithParam<FitRow> {};

TEST_P(StructureFit, LineStartsMustBeThisText)
{
    const FitRow& row = GetParam();
    const DocumentStructure structure = DocumentStructure::scan(QString::fromUtf16(row.structureOf));
    // Only the structure's own line starts are held against the text. From "x\ny" they are 0 and
    // 2, but "xy\nz" has no break before 2, so it fails. Extra lines at the end of the text go
    // unnoticed, and a lone \r passes for a break.
    EXPECT_EQ(StructureScan::fits(structure, QStringView(row.text)), row.fits);
}

INSTANTIATE_TEST_SUITE_P(Texts, StructureFit,
                         testing::Values(FitRow{u"a\nb\nc", u"a\nb\nc", true}, FitRow{u"", u"", true},
                                         FitRow{u"a\r\nb", u"a\r\nb", true}, FitRow{u"x\ny", u"xy\nz", false},
                                         FitRow{u"a\nb\nc\nd", u"a\nb", false}, FitRow{u"ab\ncd", u"ab\ncd\nef", true},
                                         FitRow{u"a\nb", u"a\rb", true}));
