/*
 * Runs plug-in actions against a real temporary vault and checks both the files on disk and the
 * tabs asked to open. A test writes its notes, sets the plug-in's actions, builds the index with
 * makeDB and then calls run, which finds an action by name. The outcome has three forms: nullopt
 * when nothing was written, a done result after a change, and a result that is not done when the
 * request was refused. Where nothing may change, a snapshot of the vault taken beforehand is
 * compared with one taken afterwards.
 */
#include "PluginTestVault.h"

#include "MirelNotesCore/Database/TemplateEngine.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Platform/Trash.h"
#include "MirelNotesCore/Plugins/PluginActionRunner.h"

#include <QRegularExpression>

namespace {

using namespace PluginTest;

// Field and expression stay optional so that a test can leave either out and see that the action
// is then skipped.
PluginAction updateAction(const QString& name, std::optional<QString> field, std::optional<QString> expression)
{
    PluginAction action;
    action.name = name;
    action.type = ActionType::updateField;
    action.field = std::move(field);
    action.expression = std::move(expression);
    return action;
}

PluginAction createAction(const QString& name, ActionTemplate actionTemplate)
{
    PluginAction action;
    action.name = name;
    action.type = ActionType::createFile;
    action.template_ = std::move(actionTemplate);
    return action;
}

FrontMatter runnerFrontMatter(std::initializer_list<std::pair<const char*, FrontMatterValue>> entries)
{
    FrontMatter frontMatter;
    for (const auto& [key, value] : entries)
        frontMatter.insert(QString::fromUtf8(key), value);
    return frontMatter;
}

// Holds the vault, the plug-in, the index and the recorded tabs for one test. The index starts out
// null, so makeDB has to come before indexed or run, and notes must be on disk before it if the
// test wants to look them up.
class PluginActionRunnerTest : public ::testing::Test {
protected:
    PluginActionRunnerTest()
    {
        plugin.id = QStringLiteral("acme.tasks");
        plugin.name = QStringLiteral("Acme Tasks");
    }

    void makeDB() { db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents); }

    // Each call builds a new runner from the current plug-in, so a test may change the actions or
    // the schema between runs. The clock is fixed, which makes names and texts containing the time
    // predictable.
    PluginActionRunner runner()
    {
        return PluginActionRunner(plugin, *db, tabs, [] { return fixedNow(); });
    }

    // Gives the index's copy of a note, not a fresh reading of the file. After an update it
    // therefore shows whether the index has followed the write.
    MarkdownDocument indexed(const QString& relative) const
    {
        return db->documents().value(noteUrl(vault, relative));
    }

    std::optional<MarkdownWriteResult> run(const QString& name, const std::optional<MarkdownDocument>& document = {},
                                           const std::optional<QString>& folder = {},
                                           const std::optional<QueryResult>& last = {})
    {
        return runner().handleAction(name, document, folder, last);
    }

    // The front matter of the one note created so far.
    FrontMatter createdFrontMatter() const
    {
        // ASSERT macros return without a value and cannot be used in a function that returns one.
        // The check is therefore an EXPECT, with an explicit return before first() would be called
        // on an empty list.
        EXPECT_EQ(tabs.opened.size(), 1);
        if (tabs.opened.isEmpty())
            return {};
        return MarkdownDocument::splitFrontMatter(QString::fromUtf8(readText(tabs.opened.first().toLocalFile()))).first;
    }

    TempVault vault;
    TempVault outside;
    PluginDefinition plugin;
    // The registry is declared before the index built with it, so the index is destroyed first.
    DocumentRegistry documents;
    std::unique_ptr<MarkdownDB> db;
    RecordingTabOpener tabs;
};

TEST_F(PluginActionRunnerTest, TheFirstOfTwoActionsWithOneNameRunsAndAnUnknownNameDoesNothing)
{
    writeText(vault.path(QStringLiteral("a.md")), "---\nstatus: todo\n---\n\n# A\n");
    // The inner quotes belong to the expression and make it a text literal. The two different
    // texts reveal which of the equally named actions ran.
    plugin.actions = {updateAction(QStringLiteral("mark"), QStringLiteral("status"), QStringLiteral("'first'")),
                      updateAction(QStringLiteral("mark"), QStringLiteral("status"), QStringLiteral("'second'"))};
    makeDB();
    const QMap<QString, QByteArray> before = snapshot(vault.root());
    // Names are matched with their case, so "Mark" finds neither action.
    EXPECT_EQ(run(QStringLiteral("Mark"), indexed(QStringLiteral("a.md"))), std::nullopt);
    EXPECT_EQ(snapshot(vault.root()), before);

    ASSERT_TRUE(run(QStringLiteral("mark"), indexed(QStringLiteral("a.md")))->isDone());
    EXPECT_EQ(indexed(QStringLiteral("a.md")).frontMatter.value(QStringLiteral("status")),
              FrontMatterValue::fromString(QStringLiteral("first")));
}

TEST_F(PluginActionRunnerTest, UpdateFieldWithoutDocumentFieldOrExpressionDoesNothing)
{
    writeText(vault.path(QStringLiteral("a.md")), "---\nstatus: todo\n---\n\n# A\n");
    plugin.actions = {updateAction(QStringLiteral("full"), QStringLiteral("status"), QStringLiteral("'done'")),
                      updateAction(QStringLiteral("noField"), std::nullopt, QStringLiteral("'done'")),
                      updateAction(QStringLiteral("noExpression"), QStringLiteral("status"), std::nullopt)};
    makeDB();
    const QMap<QString, QByteArray> before = snapshot(vault.root());
    const std::optional<MarkdownDocument> document = indexed(QStringLiteral("a.md"));
    // Each case lacks exactly one of the three things an update needs: the document, the field or
    // the expression.
    const std::pair<const char*, std::optional<MarkdownDocument>> cases[] = {
        {"full", std::nullopt}, {"noField", document}, {"noExpression", document}};
    for (const auto& [name, given] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run(QString::fromUtf8(name), given), std::nullopt);
        EXPECT_EQ(snapshot(vault.root()), before);
    }
}

TEST_F(PluginActionRunnerTest, AnUpdateExpressionSeesTheTitleAndFrontMatterOnly)
{
    // This front matter has no title, so "title" has to come from the heading. In b.md both exist,
    // and the front matter wins.
    writeText(vault.path(QStringLiteral("a.md")), "---\npoints: 4\n---\n\n# Heading A\n");
    writeText(vault.path(QStringLiteral("b.md")), "---\ntitle: From front matter\n---\n\n# Heading B\n");
    // The first action also shows that results keep a type: 4 * 2 is stored as the integer 8, not
    // as text.
    plugin.actions = {updateAction(QStringLiteral("double"), QStringLiteral("points"), QStringLiteral("points * 2")),
                      updateAction(QStringLiteral("name"), QStringLiteral("copy"), QStringLiteral("title")),
                      updateAction(QStringLiteral("count"), QStringLiteral("seen"), QStringLiteral("count"))};
    makeDB();
    // A result with a count of 9 is passed along on purpose. If update expressions could see it,
    // "seen" would become 9 instead of an empty value.
    QueryResult last;
    last.totalCount = 9;
    ASSERT_TRUE(runner().handleAction(QStringLiteral("double"), indexed(QStringLiteral("a.md")), {}, last)->isDone());
    ASSERT_TRUE(run(QStringLiteral("name"), indexed(QStringLiteral("a.md")))->isDone());
    ASSERT_TRUE(run(QStringLiteral("name"), indexed(QStringLiteral("b.md")))->isDone());
    ASSERT_TRUE(runner().handleAction(QStringLiteral("count"), indexed(QStringLiteral("a.md")), {}, last)->isDone());
    const FrontMatter a = indexed(QStringLiteral("a.md")).frontMatter;
    EXPECT_EQ(a.value(QStringLiteral("points")), FrontMatterValue::fromInt(8));
    EXPECT_EQ(a.value(QStringLiteral("copy")), FrontMatterValue::fromString(QStringLiteral("Heading A")));
    EXPECT_EQ(a.value(QStringLiteral("seen")), FrontMatterValue()); // the page's count is not in reach
    EXPECT_EQ(indexed(QStringLiteral("b.md")).frontMatter.value(QStringLiteral("copy")),
              FrontMatterValue::fromString(QStringLiteral("From front matter")));
}

TEST_F(PluginActionRunnerTest, AnEditMadeOnDiskAfterTheIndexSurvivesAnUpdate)
{
    writeText(vault.path(QStringLiteral("a.md")), "---\nstatus: todo\n---\n\n# A\nold line\n");
    plugin.actions = {updateAction(QStringLiteral("done"), QStringLiteral("status"), QStringLiteral("'done'"))};
    makeDB();
    // This copy is taken before the second write and so lacks the added line. Writing the note
    // back from it would lose that line, which means the update has to start from the file as it
    // is now.
    const MarkdownDocument document = indexed(QStringLiteral("a.md"));
    writeText(vault.path(QStringLiteral("a.md")), "---\nstatus: todo\n---\n\n# A\nold line\nadded elsewhere\n");
    ASSERT_TRUE(run(QStringLiteral("done"), document)->isDone());
    const QByteArray text = readText(vault.path(QStringLiteral("a.md")));
    EXPECT_TRUE(text.contains("status: done")) << text.toStdString();
    EXPECT_TRUE(text.contains("added elsewhere")) << text.toStdString();
}

TEST_F(PluginActionRunnerTest, DeleteFileMovesTheNoteToTheTestHomesTrashAndNeedsADocument)
{
    writeText(vault.path(QStringLiteral("sub/plugin-doomed.md")), "# Doomed\n");
    PluginAction remove;
    remove.name = QStringLiteral("remove");
    remove.type = ActionType::deleteFile;
    plugin.actions = {remove};
    makeDB();
    // Without a document there is nothing to delete, so the call gives nullopt and the note stays.
    EXPECT_EQ(run(QStringLiteral("remove")), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("sub/plugin-doomed.md"))));

    ASSERT_TRUE(run(QStringLiteral("remove"), indexed(QStringLiteral("sub/plugin-doomed.md")))->isDone());
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("sub/plugin-doomed.md"))));
    // The trash keeps the file under its bare name, without the "sub" folder.
    const QString trashed = Trash::homeTrashPath() + QStringLiteral("/files/plugin-doomed.md");
    // Confirms that the home folder is the one set up for tests, so the trash looked at is not the
    // user's own.
    EXPECT_TRUE(qEnvironmentVariable("HOME").contains(QStringLiteral("mirel-test-home")));
    EXPECT_EQ(readText(trashed), "# Doomed\n");
    // Removes the trashed copy so that it is not left behind for a later run.
    QFile::remove(trashed);
}

TEST_F(PluginActionRunnerTest, RunExpressionChangesNothing)
{
    writeText(vault.path(QStringLiteral("a.md")), "---\nstatus: todo\n---\n\n# A\n");
    // Field and expression are filled in as for an update and only the type differs. If the type
    // were ignored, the status would become "x" and the snapshots would differ.
    PluginAction expression = updateAction(QStringLiteral("calc"), QStringLiteral("status"), QStringLiteral("'x'"));
    expression.type = ActionType::runExpression;
    plugin.actions = {expression};
    makeDB();
    const QMap<QString, QByteArray> before = snapshot(vault.root());
    EXPECT_EQ(run(QStringLiteral("calc"), indexed(QStringLiteral("a.md"))), std::nullopt);
    EXPECT_EQ(snapshot(vault.root()), before);
    EXPECT_TRUE(tabs.opened.isEmpty());
}

TEST_F(PluginActionRunnerTest, CreateFileWithoutANameWritesAFreshDefaultNameEachTime)
{
    plugin.schema.type = QStringLiteral("task");
    // The template's parts are, in order, file name, folder, front matter and body. Here only the
    // body is given.
    plugin.actions = {createAction(QStringLiteral("new"), ActionTemplate{{}, {}, {}, QStringLiteral("Body")})};
    makeDB();
    ASSERT_TRUE(run(QStringLiteral("new"))->isDone());
    ASSERT_TRUE(run(QStringLiteral("new"))->isDone());
    ASSERT_EQ(tabs.opened.size(), 2);
    EXPECT_NE(tabs.opened[0], tabs.opened[1]);
    // The default name is the schema's type, a hyphen and eight uppercase hexadecimal digits. Two
    // runs in a row must differ in those digits, or the second would meet the first note's file.
    static const QRegularExpression pattern(QStringLiteral("^task-[0-9A-F]{8}\\.md$"));
    for (const QUrl& url : tabs.opened) {
        EXPECT_TRUE(pattern.match(url.fileName()).hasMatch()) << url.fileName().toStdString();
        EXPECT_EQ(QFileInfo(url.toLocalFile()).path(), vault.root());
    }
    // With no schema type, the plug-in's id takes its place at the start of the name.
    plugin.schema.type.clear();
    EXPECT_TRUE(runner().defaultFileName().startsWith(QStringLiteral("acme.tasks-")));
}

TEST_F(PluginActionRunnerTest, ATemplatedNameRendersFromThePageContextWithOneClockReading)
{
    // Name and body both use the clock. The fixed time makes the name acme.tasks-140709.md, and
    // the date in the body comes from the same reading.
    plugin.actions = {createAction(QStringLiteral("new"),
                                   ActionTemplate{QStringLiteral("{{plugin_id}}-{{timestamp}}.md"), {}, {},
                                                  QStringLiteral("Made {{today | format 'yyyy-MM-dd'}} by {{plugin_name}}")})};
    makeDB();
    ASSERT_TRUE(run(QStringLiteral("new"))->isDone());
    const QString path = vault.path(QStringLiteral("acme.tasks-140709.md"));
    EXPECT_EQ(tabs.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    // The comparison covers the whole file: with no schema and no template front matter, just the
    // rendered body is written, without a front matter block or a closing line feed.
    EXPECT_EQ(readText(path), "Made 2026-03-05 by Acme Tasks");
}

TEST_F(PluginActionRunnerTest, AnExistingTargetIsOpenedWithItsBytesUnchanged)
{
    // The carriage return would expose a file that was read and written back with other line ends,
    // even if its words stayed the same.
    writeText(vault.path(QStringLiteral("inbox/today.md")), "keep me\r\n");
    plugin.actions = {createAction(QStringLiteral("new"), ActionTemplate{QStringLiteral("today.md"),
                                                                         QStringLiteral("inbox"), {}, QStringLiteral("new")})};
    makeDB();
    // Opening an existing note writes nothing, so the result is nullopt although a tab is opened.
    EXPECT_EQ(run(QStringLiteral("new")), std::nullopt);
    EXPECT_EQ(tabs.opened, QList<QUrl>{QUrl::fromLocalFile(vault.path(QStringLiteral("inbox/today.md")))});
    EXPECT_EQ(readText(vault.path(QStringLiteral("inbox/today.md"))), "keep me\r\n");
}

TEST_F(PluginActionRunnerTest, TemplateValuesAreRetypedOnlyWhenTheyHoldAPlaceholder)
{
    plugin.schema.type = QStringLiteral("task");
    // The three fields cover the cases for defaults: "status" is filled from its default,
    // "priority" has a default of 2 that the template's 5 overrides, and "owner" has none and is
    // left out of the note.
    plugin.schema.fields = {FieldDef{QStringLiteral("status"), FieldType::select, FrontMatterValue::fromString(QStringLiteral("todo")), {}, {}},
                            FieldDef{QStringLiteral("priority"), FieldType::number, FrontMatterValue::fromInt(2), {}, {}},
                            FieldDef{QStringLiteral("owner"), FieldType::string, std::nullopt, {}, {}}};
    // "{{count}}" renders to the text 7 and is read again as an integer, and the "flag" block
    // renders to true and becomes a flag. "42" has no placeholder and stays text. The template's
    // "type" loses to the schema's, so the note says "task" and not "other".
    const FrontMatter templated = runnerFrontMatter({
        {"count", FrontMatterValue::fromString(QStringLiteral("{{count}}"))},
        {"plain", FrontMatterValue::fromString(QStringLiteral("42"))},
        {"flag", FrontMatterValue::fromString(QStringLiteral("{{#if count}}true{{/if}}"))},
        {"type", FrontMatterValue::fromString(QStringLiteral("other"))},
        {"priority", FrontMatterValue::fromInt(5)},
    });
    plugin.actions = {createAction(QStringLiteral("new"), ActionTemplate{QStringLiteral("n.md"), {}, templated, QString()})};
    makeDB();
    // The result's total is what "{{count}}" shows, and being 7 it also makes the "#if" block
    // render.
    QueryResult last;
    last.totalCount = 7;
    ASSERT_TRUE(run(QStringLiteral("new"), std::nullopt, std::nullopt, last)->isDone());
    const FrontMatter expected = runnerFrontMatter({
        {"count", FrontMatterValue::fromInt(7)},
        {"plain", FrontMatterValue::fromString(QStringLiteral("42"))},
        {"flag", FrontMatterValue::fromBool(true)},
        {"type", FrontMatterValue::fromString(QStringLiteral("task"))},
        {"priority", FrontMatterValue::fromInt(5)},
        {"status", FrontMatterValue::fromString(QStringLiteral("todo"))},
    });
    EXPECT_EQ(createdFrontMatter(), expected);
}

TEST_F(PluginActionRunnerTest, NewNotesGoIntoTheScopeFolderOrElseThePrimaryRoot)
{
    writeText(vault.path(QStringLiteral("work/keep.md")), "k");
    // The doubled and trailing slashes are dropped, so the folder becomes sub/deeper, and it is
    // created when missing.
    plugin.actions = {createAction(QStringLiteral("new"), ActionTemplate{QStringLiteral("n.md"), QStringLiteral("sub//deeper/"), {}, QString()})};
    makeDB();
    ASSERT_TRUE(run(QStringLiteral("new"))->isDone());
    // The scope folder replaces the vault root as the starting point, and the template's folder is
    // still added below it.
    ASSERT_TRUE(run(QStringLiteral("new"), std::nullopt, vault.path(QStringLiteral("work")))->isDone());
    EXPECT_EQ(tabs.opened, (QList<QUrl>{QUrl::fromLocalFile(vault.path(QStringLiteral("sub/deeper/n.md"))),
                                        QUrl::fromLocalFile(vault.path(QStringLiteral("work/sub/deeper/n.md")))}));
}

// Plug-in files are outside input run on a click: no template may write,
// replace or open anything outside the scope's folder.
TEST_F(PluginActionRunnerTest, HostileNamesAndFoldersWriteAndOpenNothing)
{
    writeText(outside.path(QStringLiteral("secret.md")), "secret");
    writeText(vault.path(QStringLiteral("work/plain.md")), "p");
    // This note really exists, so the ".hidden" case for inner.md also covers opening a file, not
    // just creating one.
    writeText(vault.path(QStringLiteral("work/.hidden/inner.md")), "h");
    // Both links lie inside the scope folder but lead out of the vault, so comparing path texts
    // alone would not notice them.
    vault.link(QStringLiteral("work/escape"), outside.root());
    vault.link(QStringLiteral("work/linked.md"), outside.path(QStringLiteral("secret.md")));
    makeDB();
    // Taken from the scope folder "work", this climbs one level up. That is still within the vault
    // but already outside the scope.
    const QString escaping = QStringLiteral("../") + QFileInfo(outside.root()).fileName();
    // Each pair is a file name and a folder. The names include path separators, an absolute path,
    // a leading dot and a missing ".md" ending. The "{{plugin_id}}/x.md" row gets the slash past
    // its placeholder, and "linked.md" looks ordinary until the link is followed. The folder
    // "sub/../../x" starts downwards but ends above "work".
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("../up.md"), std::nullopt},
        {QStringLiteral("a/b.md"), std::nullopt},
        {outside.path(QStringLiteral("secret.md")), std::nullopt},
        {QStringLiteral(".hidden.md"), std::nullopt},
        {QStringLiteral("note.txt"), std::nullopt},
        {QStringLiteral("note"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("{{plugin_id}}/x.md"), std::nullopt},
        {QStringLiteral("linked.md"), std::nullopt},
        {QStringLiteral("n.md"), QStringLiteral("..")},
        {QStringLiteral("n.md"), escaping},
        {QStringLiteral("n.md"), outside.root()},
        {QStringLiteral("n.md"), QStringLiteral(".hidden")},
        {QStringLiteral("inner.md"), QStringLiteral(".hidden")},
        {QStringLiteral("n.md"), QStringLiteral("sub/../../x")},
        {QStringLiteral("secret.md"), QStringLiteral("escape")},
        {QStringLiteral("n.md"), QStringLiteral("escape")},
    };
    // Taken after the setup, so the notes and links made above are part of the expected state.
    const QMap<QString, QByteArray> vaultBefore = snapshot(vault.root());
    const QMap<QString, QByteArray> outsideBefore = snapshot(outside.root());
    for (const auto& [name, folder] : cases) {
        SCOPED_TRACE((name.value_or(QStringLiteral("<none>")) + QStringLiteral(" in ") + folder.value_or(QStringLiteral("<none>"))).toStdString());
        plugin.actions = {createAction(QStringLiteral("new"), ActionTemplate{name, folder, {}, QStringLiteral("x")})};
        const std::optional<MarkdownWriteResult> result = run(QStringLiteral("new"), std::nullopt, vault.path(QStringLiteral("work")));
        // A refusal must be reported as a result that is not done. Nullopt would look the same as
        // a note that already existed and was merely opened.
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->isDone());
        EXPECT_TRUE(tabs.opened.isEmpty());
        EXPECT_EQ(snapshot(vault.root()), vaultBefore);
        // The outside folder is compared as well, since a write through a link would not have to
        // show up in the vault's snapshot.
        EXPECT_EQ(snapshot(outside.root()), outsideBefore);
    }
}

TEST_F(PluginActionRunnerTest, HugeOrFailingExpressionsStayBounded)
{
    writeText(vault.path(QStringLiteral("a.md")), "---\nn: 1\n---\n\n# A\n");
    // An expression nested 5000 brackets deep, meant to strain a parser that calls itself once per
    // level.
    const QString deep = QString(5000, u'(') + QStringLiteral("1") + QString(5000, u')');
    plugin.actions = {updateAction(QStringLiteral("deep"), QStringLiteral("n"), deep),
                      updateAction(QStringLiteral("broken"), QStringLiteral("n"), QStringLiteral("1 +* / ("))};
    makeDB();
    const std::optional<MarkdownWriteResult> deepResult = run(QStringLiteral("deep"), indexed(QStringLiteral("a.md")));
    // Only a returned result is required here. Whether the deep expression is evaluated or given
    // up is left open.
    ASSERT_TRUE(deepResult.has_value());
    const std::optional<MarkdownWriteResult> broken = run(QStringLiteral("broken"), indexed(QStringLiteral("a.md")));
    ASSERT_TRUE(broken && broken->isDone());
    // An expression that cannot be parsed counts as an empty value. The update still goes through,
    // so the earlier 1 is gone.
    EXPECT_EQ(indexed(QStringLiteral("a.md")).frontMatter.value(QStringLiteral("n")), FrontMatterValue());
}

} // namespace
