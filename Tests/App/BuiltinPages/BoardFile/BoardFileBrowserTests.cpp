/*
 * Checks the page that lists board notes, from the static rules that pick and count boards up to
 * the page driven by clicks. The fixture writes notes into a temporary vault, the database indexes
 * them, and the page is built on that database, so a test steers the list through files. Opening a
 * row or creating the sample puts an editor in place of the list, and the back button drops it
 * again. The last test builds a second database of its own to catch the page while indexing still
 * runs.
 */
#include "App/PluginHost/PluginHostTestWorld.h"

#include "MirelNotes/BuiltinPages/BoardFile/BoardFileColumn.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileBrowser.h"
#include "MirelNotes/PluginHost/BuiltinPageFactory.h"

#include "Core/Notes/SaveTestSupport.h"

#include "Support/TestEnvironment.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Makes an index entry without a file. The front matter key alone marks it as a board: the value
// here is "basic" while the vault tests write "board", and both must be listed.
MarkdownDocument browserDocument(const QString& path, const QString& title, bool board)
{
    MarkdownDocument document;
    document.id = QUrl::fromLocalFile(path);
    document.title = title;
    if (board)
        document.frontMatter.insert(QStringLiteral("kanban-plugin"), FrontMatterValue::fromString(QStringLiteral("basic")));
    return document;
}

class BoardFileBrowserTest : public PluginHostTestWorld {
protected:
    // Without a scope the page covers the whole vault. It is shown before it is returned because
    // isVisible() on a child stays false until its window is shown.
    std::unique_ptr<BoardFileBrowser> browser(std::optional<QString> scope = std::nullopt)
    {
        auto page = std::make_unique<BoardFileBrowser>(
            *db, std::move(scope), Theme::light,
            PageServices{*store, appState, {*prefs, imageLoader}});
        page->resize(700, 420);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page;
    }
    // A missing or unopenable file gives an empty array, so a comparison with non-empty text also
    // proves that the file exists.
    QByteArray bytesOf(const QString& relative) const
    {
        QFile file(vault.path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST(BoardFileBrowserRules, BoardFilesByKeyScopeAndNaturalTitle)
{
    QHash<QUrl, MarkdownDocument> documents;
    for (const MarkdownDocument& document :
         {browserDocument(QStringLiteral("/v/work/a.md"), QStringLiteral("Board 10"), true),
          browserDocument(QStringLiteral("/v/work/sub/b.md"), QStringLiteral("Board 2"), true),
          browserDocument(QStringLiteral("/v/workshop/c.md"), QStringLiteral("Board 1"), true),
          browserDocument(QStringLiteral("/v/work/plain.md"), QStringLiteral("Alpha"), false)})
        documents.insert(document.id, document);
    // QHash iterates in no fixed order, so the order of the titles returned here can come only
    // from boardFiles() itself.
    const auto titles = [&](const std::optional<QString>& scope) {
        QStringList shown;
        for (const MarkdownDocument& document : BoardFileBrowser::boardFiles(documents, scope))
            shown.append(document.title);
        return shown;
    };
    // Digits compare as numbers: "Board 2" stands before "Board 10", which a plain string sort
    // would reverse. "Alpha" is missing because its document lacks the key.
    EXPECT_EQ(titles(std::nullopt), (QStringList{QStringLiteral("Board 1"), QStringLiteral("Board 2"), QStringLiteral("Board 10")}));
    // The scope is a folder, not a string prefix: "/v/workshop/c.md" begins with "/v/work" and is
    // still left out, while the subfolder's "Board 2" is kept. A trailing slash must not change
    // the result.
    EXPECT_EQ(titles(QStringLiteral("/v/work")), (QStringList{QStringLiteral("Board 2"), QStringLiteral("Board 10")}));
    EXPECT_EQ(titles(QStringLiteral("/v/work/")), (QStringList{QStringLiteral("Board 2"), QStringLiteral("Board 10")}));
    EXPECT_EQ(titles(QStringLiteral("/v/none")), QStringList());
}

TEST_F(BoardFileBrowserTest, CountsFromTheIndexAndTheFileEqualTheRebuiltText)
{
    writeNote(QStringLiteral("one.md"), "---\nkanban-plugin: board\n---\n## Only\n\n- [ ] card\n");
    writeNote(QStringLiteral("nocols.md"), "---\nkanban-plugin: board\n---\nJust text\n");
    writeNote(QStringLiteral("Sprint.md"), BoardFileBrowser::sampleBoardText().toUtf8());
    const QHash<QUrl, MarkdownDocument>& documents = db->documents();
    struct Case {
        const char* name;
        std::optional<BoardFileBrowser::Counts> counts;
    };
    // One heading with one card gives {1, 1}. Text without a column gives no counts at all rather
    // than {0, 0}, and the row further down relies on that difference to leave its count labels
    // out.
    for (const Case& c : {Case{"one.md", BoardFileBrowser::Counts{1, 1}}, Case{"nocols.md", std::nullopt},
                          Case{"Sprint.md", BoardFileBrowser::Counts{3, 4}}}) {
        SCOPED_TRACE(c.name);
        MarkdownDocument document = documents.value(vault.url(QString::fromUtf8(c.name)));
        EXPECT_EQ(BoardFileBrowser::countsOf(document), c.counts);
        document.body.clear(); // read from the file instead
        EXPECT_EQ(BoardFileBrowser::countsOf(document), c.counts);
    }
    auto page = browser();
    QStringList rows;
    for (QWidget* row : page->findChildren<QWidget*>(QStringLiteral("boardRow"))) {
        QStringList texts{row->findChild<QLabel*>(QStringLiteral("boardRowTitle"))->text()};
        // The count labels exist only for a board that has counts, so "nocols" yields its title
        // alone and the others yield title|columns|cards.
        if (auto* columns = row->findChild<QLabel*>(QStringLiteral("boardRowColumns")))
            texts << columns->text() << row->findChild<QLabel*>(QStringLiteral("boardRowCards"))->text();
        rows.append(texts.join(QLatin1Char('|')));
    }
    // Case does not matter to the order: "Sprint" comes after "one", though a comparison by
    // character code would put the capital S first.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("nocols"), QStringLiteral("one|1 columns|1 cards"),
                                 QStringLiteral("Sprint|3 columns|4 cards")}));
    page->grab().save(MirelTest::screenshotPath(QStringLiteral("board-browser-list")));
}

TEST_F(BoardFileBrowserTest, TheListFollowsTheDatabaseAndARowOpensTheEditor)
{
    // The page tells its host through this property whether it draws its own title row. It has to
    // flip with the editor in both directions.
    const char* const ownRow = BuiltinPageFactory::ownTitleRowProperty;
    auto page = browser();
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("boardsEmptyState"))->isVisible());
    EXPECT_FALSE(page->property(ownRow).toBool()) << "the list stands below the host's toolbar";
    page->grab().save(MirelTest::screenshotPath(QStringLiteral("board-browser-empty")));
    // The page already exists when the note is written, so the row can appear only if the list
    // follows changes in the database.
    writeNote(QStringLiteral("b.md"), BoardFileBrowser::sampleBoardText().toUtf8());
    ASSERT_EQ(page->listed().size(), 1);
    QPushButton* row = page->findChild<QPushButton*>(QStringLiteral("boardRow"));
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(page->editor());
    EXPECT_EQ(page->editor()->columns().size(), 3);
    EXPECT_TRUE(page->property(ownRow).toBool()) << "the board's top bar is the title row";
    page->findChild<QToolButton*>(QStringLiteral("boardsBackButton"))->click();
    EXPECT_FALSE(page->editor());
    EXPECT_FALSE(page->property(ownRow).toBool());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("boardsList"))->isVisible());
}

TEST_F(BoardFileBrowserTest, SampleBoardIsWrittenAsIsNeverReplacingAndOpened)
{
    // Pins the sample's length in UTF-16 units, so that an accidental edit of the text shows up
    // here.
    EXPECT_EQ(BoardFileBrowser::sampleBoardText().size(), 210);
    // Takes the sample's first choice of name. The click must then fall back to "Board 2.md" and
    // leave these bytes alone.
    writeNote(QStringLiteral("work/Board.md"), "my own note\n");
    auto page = browser(vault.path(QStringLiteral("work")));
    page->findChild<QPushButton*>(QStringLiteral("createSampleBoard"))->click();
    EXPECT_EQ(bytesOf(QStringLiteral("work/Board.md")), "my own note\n");
    EXPECT_EQ(bytesOf(QStringLiteral("work/Board 2.md")), BoardFileBrowser::sampleBoardText().toUtf8());
    EXPECT_TRUE(db->documents().contains(vault.url(QStringLiteral("work/Board 2.md"))));
    ASSERT_TRUE(page->editor());
    EXPECT_EQ(page->editor()->columns().size(), 3);
    page->grab().save(MirelTest::screenshotPath(QStringLiteral("board-browser-editor")));
}

TEST_F(BoardFileBrowserTest, AFailedSampleWriteStaysOnTheListWithAMessage)
{
    QDir().mkpath(vault.path(QStringLiteral("locked")));
    auto page = browser(vault.path(QStringLiteral("locked")));
    // The page is built while the folder is still writable, so the write on click is what fails.
    // Where permissions do not bind the user running the test, the folder never becomes read-only
    // and the test is skipped.
    SaveTest::ReadOnlyFolder locked(vault.path(QStringLiteral("locked")));
    if (!locked.applied())
        GTEST_SKIP() << "the folder could not be made read-only";
    page->findChild<QPushButton*>(QStringLiteral("createSampleBoard"))->click();
    EXPECT_FALSE(page->editor());
    EXPECT_FALSE(page->lastMessage().isEmpty());
    EXPECT_EQ(appState.toastMessage(), page->lastMessage());
    locked.release();
    // A failed write must leave nothing behind, not even an empty or partial file.
    EXPECT_TRUE(QDir(vault.path(QStringLiteral("locked"))).entryList(QDir::Files).isEmpty());
}

// Before the vault's first index is published its emptiness says nothing:
// the page waits with a spinner instead of offering to create a first board,
// and lists the board once the index lands.
TEST_F(BoardFileBrowserTest, WhileTheFirstIndexIsBuiltTheListWaitsInsteadOfSayingThereIsNone)
{
    writeNote(QStringLiteral("Plan.md"), BoardFileBrowser::sampleBoardText().toUtf8());
    // Indexes the same vault again in the background. The assertion after it makes sure that the
    // page really is built before the index has landed.
    MarkdownDB building({vault.url(QString())}, openDocuments, MarkdownDB::FirstIndex::inBackground);
    ASSERT_TRUE(building.isIndexing());
    BoardFileBrowser page(building, std::nullopt, Theme::light, PageServices{*store, appState, {*prefs, imageLoader}});
    // The page has not been shown yet, so isVisible() would be false for any child. isVisibleTo()
    // asks whether the child would appear once the page does.
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("boardsEmptyState"))->isVisibleTo(&page))
        << "no \"No board files found\", no \"Create Sample Board\"";
    QWidget* waiting = page.findChild<QWidget*>(QStringLiteral("boardsIndexingState"));
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->isVisibleTo(&page));
    page.resize(700, 420);
    page.show();
    page.grab().save(MirelTest::screenshotPath(QStringLiteral("board-browser-indexing")));
    // Waiting runs the event loop, which lets the finished index reach the page. The limit of 20
    // seconds is only an upper bound; the wait ends as soon as the board is listed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.listed().size() == 1; }, 20000)) << "the board comes with the index";
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("boardsList"))->isVisible());
    EXPECT_FALSE(waiting->isVisible());
}

} // namespace
