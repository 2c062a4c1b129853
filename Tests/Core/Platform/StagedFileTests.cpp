/*
 * Checks how StagedFile writes content to a hidden neighbour of a target and then moves it into
 * place. After write() the staged file can replace the target, swap with it, fill a free name or
 * be kept under another one, and the tests read both sides after such moves. What still lies under
 * the staged name goes with the object, unless release() has handed it over.
 */
#include "MirelNotesCore/Platform/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so callers compare with non-empty bytes.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function, and its failure leaves only this helper, not the calling
// test. The bytes are on disk for other readers once it returns, because the file closes here.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Lists hidden entries too, since a leftover staged file starts with a dot; sorting by name lets
// the lists be compared directly.
QStringList everything(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The staged file is hidden, names the file it stands for, keeps that file's
// permissions and fits the file-name limit even beside a name that nearly fills it.
TEST(StagedFile, IsHiddenNamedForItsFileAndKeepsItsMode)
{
    QTemporaryDir dir;
    // The second name is 126 times two bytes plus three, exactly 255, so a staged name that merely
    // added to it would be too long.
    for (const QString& name : {QStringLiteral("Plan.md"), QStringLiteral("é").repeated(126) + QStringLiteral(".md")}) {
        const QString target = dir.filePath(name);
        put(target, "old");
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        StagedFile staged(target);
        // write() returns an error, so false means success.
        ASSERT_FALSE(staged.write("new"));
        const QString stagedName = QFileInfo(staged.path()).fileName();
        EXPECT_TRUE(StagedFile::isStagedName(stagedName)) << stagedName.toStdString();
        EXPECT_TRUE(stagedName.startsWith(u'.'));
        EXPECT_LE(stagedName.toUtf8().size(), 255);
        // The mask drops Qt's owner bits (0xF000) and compares those for the current user, the
        // group and others.
        EXPECT_EQ(QFileInfo(staged.path()).permissions() & 0x0FFF, QFileInfo(target).permissions() & 0x0FFF);
        EXPECT_EQ(readAll(staged.path()), QByteArray("new"));
        EXPECT_EQ(staged.replaceTarget().status, StagedFile::MoveStatus::moved);
        EXPECT_EQ(readAll(target), QByteArray("new"));
        // Qt reports the current user's rights beside the owner's; both are set because this
        // process owns the file.
        EXPECT_EQ(QFileInfo(target).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                        | QFile::ReadUser | QFile::WriteUser);
        // With the target gone, anything still listed after the loop is a leftover staged file.
        QFile::remove(target);
    }
    EXPECT_TRUE(everything(dir.path()).isEmpty());
}

// A staged name needs the leading dot, a non-empty name, the marker and exactly six characters
// after it. "..mirel-save-Ab12Cd" fails because nothing stands between the dot and the marker.
TEST(StagedFile, RecognisesOnlyItsOwnNames)
{
    struct Case {
        const char* name;
        bool staged;
    };
    for (const Case& test : std::initializer_list<Case>{{".Plan.md.mirel-save-Ab12Cd", true},
                                                        {".a.mirel-save-000000", true},
                                                        {"Plan.md.Ab12Cd", false},
                                                        {".Plan.md.swp", false},
                                                        {".Plan.md.mirel-save-Ab12C", false},
                                                        {".Plan.md.mirel-save-Ab12Cd7", false},
                                                        {"Plan.md.mirel-save-Ab12Cd", false},
                                                        {"..mirel-save-Ab12Cd", false}})
        EXPECT_EQ(StagedFile::isStagedName(QString::fromUtf8(test.name)), test.staged) << test.name;
}

// An exchange leaves the replaced file under the staged name, byte for byte;
// refusing to replace meets whatever appeared; an unused staged file goes.
TEST(StagedFile, ExchangesCreatesOnlyWhereFreeAndCleansUp)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Plan.md"));
    put(target, "theirs");
    {
        StagedFile staged(target);
        ASSERT_FALSE(staged.write("ours"));
        ASSERT_EQ(staged.exchangeWithTarget().status, StagedFile::MoveStatus::moved);
        EXPECT_EQ(readAll(target), QByteArray("ours"));
        // The staged path is unchanged by the swap but now leads to the old content.
        EXPECT_EQ(readAll(staged.path()), QByteArray("theirs"));
        EXPECT_EQ(staged.createTarget().status, StagedFile::MoveStatus::targetExists);
    }
    // Leaving the scope removed the staged file, which by then held "theirs".
    EXPECT_EQ(everything(dir.path()), QStringList{QStringLiteral("Plan.md")});
    const QString fresh = dir.filePath(QStringLiteral("New.md"));
    StagedFile staged(fresh);
    ASSERT_FALSE(staged.write("made"));
    EXPECT_EQ(staged.createTarget().status, StagedFile::MoveStatus::moved);
    EXPECT_EQ(readAll(fresh), QByteArray("made"));
    // The staged object is still alive here, yet nothing hidden is listed: the move used up its
    // file.
    EXPECT_EQ(everything(dir.path()), QStringList({QStringLiteral("New.md"), QStringLiteral("Plan.md")}));
}

// After an exchange that cannot be undone, the replaced file (another
// program's version) must outlive the staged object under a visible name.
TEST(StagedFile, KeepsWhatItHoldsUnderAVisibleNameWithoutReplacing)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Plan.md"));
    const QString copy = dir.filePath(QStringLiteral("Plan (conflict).md"));
    put(target, "theirs");
    put(dir.filePath(QStringLiteral("Taken.md")), "other note");
    {
        StagedFile staged(target);
        ASSERT_FALSE(staged.write("ours"));
        ASSERT_EQ(staged.exchangeWithTarget().status, StagedFile::MoveStatus::moved);
        // A refused name costs nothing: the content stays staged, so the next call can try another
        // name.
        EXPECT_EQ(staged.keepAs(dir.filePath(QStringLiteral("Taken.md"))).status, StagedFile::MoveStatus::targetExists);
        EXPECT_EQ(staged.keepAs(copy).status, StagedFile::MoveStatus::moved);
    }
    EXPECT_EQ(readAll(target), QByteArray("ours"));
    EXPECT_EQ(readAll(copy), QByteArray("theirs"));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("Taken.md"))), QByteArray("other note"));
    EXPECT_EQ(everything(dir.path()),
              QStringList({QStringLiteral("Plan (conflict).md"), QStringLiteral("Plan.md"), QStringLiteral("Taken.md")}));

    StagedFile released(target);
    ASSERT_FALSE(released.write("kept"));
    // From here on the file belongs to whoever holds the path; neither discard() nor the
    // destructor deletes it.
    const QString left = released.release();
    released.discard(); // nothing to remove any more
    EXPECT_EQ(readAll(left), QByteArray("kept"));
}

} // namespace
