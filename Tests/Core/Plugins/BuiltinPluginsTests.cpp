/*
 * Pins the plug-in definitions that come with the program: their ids and order, their contents as
 * text, and the agreement between the combined list and the single accessors. The deep checks
 * compare strings made by dumpDefinition, so a mismatch shows as readable text. A wanted change to
 * a definition therefore needs the golden text changed with it.
 */
#include "MirelNotesCore/Plugins/BuiltinPlugins.h"

#include "PluginDump.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(BuiltinPlugins, AllHoldsTheFiveInOrder)
{
    const std::vector<PluginDefinition> all = BuiltinPlugins::all();
    QStringList ids;
    for (const PluginDefinition& d : all) {
        ids.append(d.id);
        EXPECT_TRUE(d.isBuiltin);
        EXPECT_TRUE(d.sourceURL.isLocalFile());
        EXPECT_TRUE(d.sourceURL.toLocalFile().startsWith(QStringLiteral("/__builtin__/")));
        // The path is only a marker: a real file there would mean the URL names something on disk.
        EXPECT_FALSE(QFileInfo::exists(d.sourceURL.toLocalFile()));
    }
    EXPECT_EQ(ids, (QStringList{QStringLiteral("builtin.daily-notes"), QStringLiteral("builtin.kanban"),
                                QStringLiteral("builtin.obsidian-kanban"), QStringLiteral("builtin.tasks"),
                                QStringLiteral("builtin.recent")}));
}

// Every value of the five, field by field, against a reviewed golden text.
TEST(BuiltinPlugins, DefinitionsMatchTheirGoldenText)
{
    QString dump;
    for (const PluginDefinition& d : BuiltinPlugins::all())
        dump += dumpDefinition(d) + u'\n';
    EXPECT_EQ(dump.toStdString(), goldenText(QStringLiteral("builtins.golden.txt"), dump).toStdString());
}

TEST(BuiltinPlugins, MembersAndAllAgreeDeeply)
{
    const std::vector<PluginDefinition> all = BuiltinPlugins::all();
    const std::vector<PluginDefinition> members{BuiltinPlugins::dailyNotes(), BuiltinPlugins::kanban(),
                                                BuiltinPlugins::boardFile(), BuiltinPlugins::tasks(),
                                                BuiltinPlugins::recent()};
    // The loop below indexes both vectors with one counter, so unequal sizes must end the test
    // here.
    ASSERT_EQ(all.size(), members.size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(dumpDefinition(all[i]), dumpDefinition(members[i]));
}

// Two threads reaching a member first at the same moment get equal values.
TEST(BuiltinPlugins, FirstUseFromTwoThreadsAgrees)
{
    QString first;
    QString second;
    std::thread a([&] { first = dumpDefinition(BuiltinPlugins::kanban()); });
    std::thread b([&] { second = dumpDefinition(BuiltinPlugins::kanban()); });
    // Each thread writes its own string, and the strings may be read only after both joins.
    a.join();
    b.join();
    // Two empty dumps would also be equal, so equality alone would prove too little.
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(first, second);
}

} // namespace
