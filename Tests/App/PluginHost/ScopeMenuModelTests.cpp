/*
 * Pins down what the plug-in scope menu shows: its entries and their order, the name and symbol of
 * a scope, and the colour of its icon. Each test runs a table of rows and compares the result with
 * values held in the row. The entry and colour tests read the fixture's preferences, while the
 * label test passes in the root it needs.
 */
#include "PluginHostTestWorld.h"

#include "MirelNotes/PluginHost/ScopeMenuModel.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"

#include "MirelNotesCore/Settings/SemanticThemeMapping.h"

namespace {

class ScopeMenuModelTest : public PluginHostTestWorld {};

// Flattens a menu to strings so that one comparison covers order, dividers, titles and symbols: a
// divider becomes "--", an entry "work|folder".
QStringList menuTitles(const QList<ScopeMenuItem>& items)
{
    QStringList titles;
    for (const ScopeMenuItem& item : items)
        titles.append(item.isDivider ? QStringLiteral("--") : item.title + u'|' + item.symbol);
    return titles;
}

TEST_F(ScopeMenuModelTest, ItemsListAllFilesTheActiveRootThenEveryTree)
{
    const QString work = vault.path(QStringLiteral("work"));
    const QString other = vault.path(QStringLiteral("other/"));
    // The first tree has no label and must be listed under its folder's name, work; the second
    // must keep its label, ampersand included.
    prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), work, std::nullopt, false, true),
                         FileTreeConfig::make(QUuid::createUuid(), other, QStringLiteral("Labelled & Co"), false, true)});
    struct Row {
        bool trees;
        bool root;
        QStringList titles;
    };
    const Row rows[] = {
        {false, false, {QStringLiteral("All Files|globe")}},
        {true, false, {QStringLiteral("All Files|globe"), QStringLiteral("--"), QStringLiteral("work|folder.badge.gearshape"),
                       QStringLiteral("Labelled & Co|folder.badge.gearshape")}},
        {true, true, {QStringLiteral("All Files|globe"), QStringLiteral("work|folder"), QStringLiteral("--"),
                      QStringLiteral("work|folder.badge.gearshape"), QStringLiteral("Labelled & Co|folder.badge.gearshape")}},
    };
    for (const Row& row : rows) {
        // Preferences carry over from row to row: the first row empties the trees, the second
        // finds none and sets them again, the third keeps them.
        if (!row.trees)
            prefs->setFileTrees({});
        else if (prefs->fileTrees().isEmpty())
            prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), work, std::nullopt, false, true),
                                 FileTreeConfig::make(QUuid::createUuid(), other, QStringLiteral("Labelled & Co"), false, true)});
        prefs->setRootPath(row.root ? std::optional(work) : std::nullopt, 1);
        const QList<ScopeMenuItem> items = ScopeMenuModel::items(*prefs, 1);
        EXPECT_EQ(menuTitles(items), row.titles);
        EXPECT_EQ(items.first().scope, PluginScope::global());
        // Without trees the last entry is the global one, which was just checked.
        if (row.trees) {
            EXPECT_EQ(items.last().scope, PluginScope::custom(other));
        }
    }
}

TEST_F(ScopeMenuModelTest, TheLabelNamesTheScope)
{
    struct Row {
        PluginScope scope;
        std::optional<QString> root;
        ScopeMenuModel::Label label;
    };
    // The workspace scope is named by the last folder of the root: "/v/work/" gives work despite
    // its trailing slash, and no root gives Vault. The global scope stays All even with a root
    // set.
    const Row rows[] = {
        {PluginScope::global(), QStringLiteral("/v/work"), {QStringLiteral("globe"), QStringLiteral("All")}},
        {PluginScope::workspace(), QStringLiteral("/v/work/"), {QStringLiteral("folder"), QStringLiteral("work")}},
        {PluginScope::workspace(), std::nullopt, {QStringLiteral("folder"), QStringLiteral("Vault")}},
        {PluginScope::custom(QStringLiteral("/v/trees/Zeta")), std::nullopt,
         {QStringLiteral("folder.badge.gearshape"), QStringLiteral("Zeta")}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ScopeMenuModel::label(row.scope, row.root), row.label);
}

TEST_F(ScopeMenuModelTest, TheIconTakesTheColourOfTheWorkspaceRootedAtTheScope)
{
    QList<WorkspaceConfig> workspaces{WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)};
    workspaces[0].colorIndex = 3;
    workspaces[1].colorIndex = 7;
    prefs->setWorkspaces(workspaces);
    const QString work = vault.path(QStringLiteral("work"));
    // Only group 1 gets this root, so a custom scope at work must find group 1's colour even while
    // group 0 is active.
    prefs->setRootPath(work, 1);
    const auto opaque = [this](qint64 group) {
        QColor color = QtStyleConversion::toQColor(prefs->accentColor(group));
        color.setAlphaF(1);
        return color;
    };
    const QColor themeAccent = QtStyleConversion::toQColor(paletteColor(prefs->theme(), SemanticToken::accent));
    // With equal accents the rows below would pass even if the wrong workspace were picked.
    ASSERT_NE(opaque(0), opaque(1));
    struct Row {
        PluginScope scope;
        qint64 active;
        QColor colour;
    };
    const Row rows[] = {
        {PluginScope::workspace(), 0, opaque(0)},
        {PluginScope::workspace(), 1, opaque(1)},
        {PluginScope::custom(work), 0, opaque(1)},
        {PluginScope::custom(work + u'/'), 0, themeAccent}, // string equality, not the same folder
        {PluginScope::custom(vault.path(QStringLiteral("other"))), 0, themeAccent},
        {PluginScope::global(), 1, themeAccent},
    };
    for (const Row& row : rows)
        EXPECT_EQ(scopeGroupColor(row.scope, *prefs, row.active), row.colour) << row.scope.path.toStdString();
}

} // namespace
