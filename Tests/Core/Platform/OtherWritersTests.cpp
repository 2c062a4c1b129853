#include "MirelNotesCore/Platform/OtherWriters.h"

#include "Support/OtherProcessWriter.h"
#include "Support/TempVault.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The kernel tells a file another process holds open for writing, for as
// long as it holds it, whatever the mode; a reader, this process, a closed
// handle or a missing file hold nothing.
TEST(OtherWriters, FindsOnlyAnotherProcessHoldingTheFileForWriting)
{
    TempVault vault;
    const QString path = vault.path(QStringLiteral("Log.md"));
    vault.write(QStringLiteral("Log.md"), "first\n");
    EXPECT_FALSE(OtherWriters::find(path));
    EXPECT_FALSE(OtherWriters::find(vault.path(QStringLiteral("Missing.md"))));
    for (const char* mode : {"a", "w", "r+"}) {
        OtherProcessWriter writer(path);
        writer.open(mode);
        const std::optional<OtherWriters::Writer> found = OtherWriters::find(path);
        ASSERT_TRUE(found) << mode;
        EXPECT_EQ(found->pid, writer.pid()) << mode;
        EXPECT_EQ(found->program, QStringLiteral("python3")) << mode;
        writer.close();
        EXPECT_FALSE(OtherWriters::find(path)) << mode;
    }
    OtherProcessWriter reader(path);
    reader.open("r");
    EXPECT_FALSE(OtherWriters::find(path));
    QFile ours(path);
    ASSERT_TRUE(ours.open(QIODevice::Append));
    EXPECT_FALSE(OtherWriters::find(path));
}

} // namespace
