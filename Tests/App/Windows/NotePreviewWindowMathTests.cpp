/*
 * Checks the pure functions behind the note preview window: where a line starts in the text, the
 * name its frame is stored under, the limits of the sidebar width, and the window title. The frame
 * name gets the most care because it must be equal between runs. One test starts this program
 * again and compares the names of both processes, and another compares the number in the name with
 * what the sha256sum tool gives for the same path.
 */
#include "MirelNotes/Windows/NotePreviewWindowMath.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace {

using namespace NotePreviewWindowMath;

// Set only for the child process; its presence tells the test which of its two roles to play.
const char* const autosaveChildVariable = "MIREL_NOTE_PREVIEW_AUTOSAVE_PATH";

// One row of the table below; an empty offset means that no scrolling takes place, which differs
// from offset 0, the start of the text.
struct LineOffsetCase {
    const char* name;
    QString text;
    qint64 line;
    std::optional<qsizetype> offset;
};

TEST(NotePreviewWindowMath, LineScrollOffsetsAndTheGuardBelowLineOne)
{
    const LineOffsetCase cases[] = {
        {"empty text, line 1", QString(), 1, 0},
        {"empty text, line 5", QString(), 5, 0},
        {"one line", QStringLiteral("only"), 1, 0},
        {"one line, past the end", QStringLiteral("only"), 3, 0},
        {"second line", QStringLiteral("a\nbb\nccc"), 2, 2},
        {"third line", QStringLiteral("a\nbb\nccc"), 3, 5},
        {"beyond the end: the last line's start", QStringLiteral("a\nbb\nccc"), 99, 5},
        {"trailing newline: the empty last line", QStringLiteral("a\nb\n"), 3, 4},
        {"trailing newline, beyond the end", QStringLiteral("a\nb\n"), 10, 4},
        {"line 0 scrolls nothing", QStringLiteral("a\nb"), 0, std::nullopt},
        {"a negative line scrolls nothing", QStringLiteral("a\nb"), -4, std::nullopt},
    };
    for (const LineOffsetCase& row : cases)
        EXPECT_EQ(lineScrollOffset(row.text, row.line), row.offset) << row.name;
}

// The first eight digest bytes as a signed big-endian number, computed by
// another program, so the test does not restate the code's own reading.
std::optional<qint64> numberFromSha256sum(const QString& path)
{
    QProcess sum;
    // With no file argument sha256sum reads its standard input, so the path's text is hashed and
    // no such file has to exist.
    sum.start(QStringLiteral("sha256sum"), {});
    if (!sum.waitForStarted())
        return std::nullopt;
    sum.write(path.toUtf8());
    // The tool hashes until its input ends; without closing the channel it would keep waiting and
    // so would the test.
    sum.closeWriteChannel();
    if (!sum.waitForFinished())
        return std::nullopt;
    // Sixteen hex digits are eight bytes; the rest of the digest is not used.
    const QByteArray hex = sum.readAllStandardOutput().left(16);
    bool ok = false;
    // Read as unsigned first, since a value with the top bit set does not fit a signed parse. The
    // cast then gives the sign: ffffffffffffffff becomes -1.
    const quint64 bits = hex.toULongLong(&ok, 16);
    return ok ? std::optional<qint64>(qint64(bits)) : std::nullopt;
}

// In the child run (the same program started again) the test prints the name
// and stops; in the parent it compares the child's name with its own.
TEST(NotePreviewWindowMath, TheAutosaveNameIsTheSameInAnotherProcess)
{
    const QString childPath = qEnvironmentVariable(autosaveChildVariable);
    if (!childPath.isEmpty()) {
        // The child returns right after printing, so it does not start a child of its own.
        printf("autosave=%s\n", qPrintable(autosaveName(childPath)));
        return;
    }
    const QString path = QStringLiteral("/home/someone/Vault/Plans/Ünïcode note.md");
    QProcess child;
    // A process environment replaces the inherited one as a whole, so it starts as a copy and
    // gains one variable.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(autosaveChildVariable), path);
    child.setProcessEnvironment(environment);
    // The filter spells out this test's full name. If the test is renamed the filter must change
    // with it, or the child runs no test and prints no name.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=NotePreviewWindowMath.TheAutosaveNameIsTheSameInAnotherProcess")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const QString expected = QStringLiteral("autosave=") + autosaveName(path);
    // Only contained, not equal, because googletest prints its own lines around the name. A name
    // built on a hash seeded per process, as Qt's can be, would differ here.
    EXPECT_TRUE(output.contains(expected)) << output.toStdString();
}

TEST(NotePreviewWindowMath, TheAutosaveNumberIsTheDigestsLeadingBytesWithItsSign)
{
    bool sawNegative = false;
    bool sawPositive = false;
    // Sixteen fixed paths are enough to meet both signs, which the final check confirms, so
    // neither half of the test can pass unexercised.
    for (int i = 0; i < 16; ++i) {
        const QString path = QStringLiteral("/vault/note %1.md").arg(i);
        const std::optional<qint64> expected = numberFromSha256sum(path);
        ASSERT_TRUE(expected.has_value()) << "sha256sum ran";
        EXPECT_EQ(autosaveNumber(path), *expected) << path.toStdString();
        EXPECT_EQ(autosaveName(path), QStringLiteral("NotePreviewWindow-") + QString::number(*expected));
        sawNegative = sawNegative || *expected < 0;
        sawPositive = sawPositive || *expected > 0;
        if (*expected < 0) {
            // The first hyphen belongs to the prefix and the second is the minus sign.
            EXPECT_TRUE(autosaveName(path).startsWith(QStringLiteral("NotePreviewWindow--"))) << "the sign stays";
        }
    }
    EXPECT_TRUE(sawNegative && sawPositive) << "sixteen paths give both signs";
    EXPECT_NE(autosaveName(QStringLiteral("/vault/a.md")), autosaveName(QStringLiteral("/vault/b.md")));
}

// Numbers are held between 200 and 600, infinity included. A missing value, NaN, text or a boolean
// is not taken as a width and gives 260, even for the text "400".
TEST(NotePreviewWindowMath, StoredSidebarWidthsAreClamped)
{
    const std::pair<QVariant, double> cases[] = {
        {QVariant(), 260},
        {QVariant(320.5), 320.5},
        {QVariant(qint64(450)), 450},
        {QVariant(std::numeric_limits<double>::quiet_NaN()), 260},
        {QVariant(-40.0), 200},
        {QVariant(1e12), 600},
        {QVariant(std::numeric_limits<double>::infinity()), 600},
        {QVariant(QStringLiteral("400")), 260},
        {QVariant(true), 260},
    };
    for (const auto& [stored, width] : cases)
        EXPECT_EQ(sidebarWidth(stored), width) << stored.toString().toStdString();
}

// Only the last extension goes: "v1.2 notes.md" keeps the dot in its version, and a name without a
// dot stays as it is.
TEST(NotePreviewWindowMath, TheTitleIsTheFileNameWithoutItsExtension)
{
    EXPECT_EQ(windowTitle(QStringLiteral("/v/Plans.md")), QStringLiteral("Plans"));
    EXPECT_EQ(windowTitle(QStringLiteral("/v/v1.2 notes.md")), QStringLiteral("v1.2 notes"));
    EXPECT_EQ(windowTitle(QStringLiteral("/v/README")), QStringLiteral("README"));
}

} // namespace
