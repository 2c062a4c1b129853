/*
 * Checks how a card board model sorts an index of notes into columns, with nothing read from or
 * written to disk. Rows of CardSpec become in-memory notes keyed by file URL, derive() takes them
 * with an optional folder scope, and the tests read back total(), cardsIn() and colorOf(). The
 * columns and their colours come from the factory's standard board, so a change there changes what
 * these tests expect. Models are built fresh per test or per scope, so no result can be left over
 * from an earlier derivation.
 */
#include "MirelNotes/BuiltinPages/CardBoard/CardBoardModel.h"

#include "MirelNotes/PluginHost/BuiltinPageFactory.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct CardSpec {
    CardSpec(const char* path_, std::optional<FrontMatterValue> type_ = FrontMatterValue::fromString(QStringLiteral("kanban-card")),
             std::optional<FrontMatterValue> status_ = FrontMatterValue::fromString(QStringLiteral("todo")),
             std::optional<FrontMatterValue> priority_ = std::nullopt, const char* title_ = "")
        : path(QString::fromUtf8(path_))
        , type(std::move(type_))
        , status(std::move(status_))
        , priority(std::move(priority_))
        , title(QString::fromUtf8(title_))
    {
    }

    QString path;
    std::optional<FrontMatterValue> type;
    std::optional<FrontMatterValue> status;
    std::optional<FrontMatterValue> priority;
    QString title;
};

MarkdownDocument cardDocument(const CardSpec& spec)
{
    MarkdownDocument doc;
    doc.id = QUrl::fromLocalFile(spec.path);
    if (spec.type)
        doc.frontMatter.insert(QStringLiteral("type"), *spec.type);
    if (spec.status)
        doc.frontMatter.insert(QStringLiteral("status"), *spec.status);
    if (spec.priority)
        doc.frontMatter.insert(QStringLiteral("priority"), *spec.priority);
    // Without a title the note takes its file name less the last suffix: "/v/work/a.md" gives "a",
    // the name the scope and type tests look for.
    doc.title = spec.title.isEmpty() ? QFileInfo(spec.path).completeBaseName() : spec.title;
    return doc;
}

QHash<QUrl, MarkdownDocument> cardIndex(const QList<CardSpec>& specs)
{
    QHash<QUrl, MarkdownDocument> index;
    // The key is the same URL as the note's id. Two rows with one path would leave only the later
    // one, as insert() replaces.
    for (const CardSpec& spec : specs)
        index.insert(QUrl::fromLocalFile(spec.path), cardDocument(spec));
    return index;
}

QStringList cardTitlesOf(const QList<MarkdownDocument>& docs)
{
    QStringList titles;
    for (const MarkdownDocument& doc : docs)
        titles.append(doc.title);
    return titles;
}

CardBoardModel standardCardBoardModel()
{
    const BuiltinPageFactory::CardBoard board = BuiltinPageFactory::standardCardBoard();
    return CardBoardModel(board.columns, board.columnColors);
}

FrontMatterValue cardText(const char* value)
{
    return FrontMatterValue::fromString(QString::fromUtf8(value));
}

TEST(CardBoardModel, AnEmptyIndexGivesEmptyColumns)
{
    CardBoardModel model = standardCardBoardModel();
    model.derive({}, std::nullopt);
    EXPECT_EQ(model.total(), 0);
    for (const QString& column : model.columns())
        EXPECT_TRUE(model.cardsIn(column).isEmpty());
}

TEST(CardBoardModel, CardsAreNotesTypedKanbanCardExactly)
{
    CardBoardModel model = standardCardBoardModel();
    // Rows b, c and d fail on the type: another letter case, an integer, and no key at all. Rows
    // e, f and g fail only on the status, so they count in the total without standing in a column.
    model.derive(cardIndex({{"/v/a.md"},
                            {"/v/b.md", cardText("Kanban-Card")},
                            {"/v/c.md", FrontMatterValue::fromInt(1)},
                            {"/v/d.md", std::nullopt},
                            {"/v/e.md", cardText("kanban-card"), cardText("Todo")},
                            {"/v/f.md", cardText("kanban-card"), std::nullopt},
                            {"/v/g.md", cardText("kanban-card"), FrontMatterValue::fromArray({cardText("todo")})},
                            {"/v/h.md", cardText("kanban-card"), cardText("doing")}}),
                 std::nullopt);
    // a, e, f, g, h are cards; only a and h have a column
    EXPECT_EQ(model.total(), 5);
    EXPECT_EQ(cardTitlesOf(model.cardsIn(QStringLiteral("todo"))), QStringList{"a"});
    EXPECT_EQ(cardTitlesOf(model.cardsIn(QStringLiteral("doing"))), QStringList{"h"});
    EXPECT_TRUE(model.cardsIn(QStringLiteral("Todo")).isEmpty());
}

TEST(CardBoardModel, ScopeIsAFolderPrefixNotANamePrefix)
{
    // "/v/workshop" begins with the characters of "/v/work" but is another folder, so a bare
    // string prefix test would wrongly let c in.
    const QHash<QUrl, MarkdownDocument> index =
        cardIndex({{"/v/work/a.md"}, {"/v/work/sub/b.md"}, {"/v/workshop/c.md"}, {"/v/other.md"}});
    // The scope means the same with and without a closing slash; the subfolder's note b belongs to
    // it both times.
    for (const char* scope : {"/v/work", "/v/work/"}) {
        CardBoardModel model = standardCardBoardModel();
        model.derive(index, QString::fromUtf8(scope));
        QStringList titles = cardTitlesOf(model.cardsIn(QStringLiteral("todo")));
        // Sorted here so that the test is about membership and does not depend on the board's
        // order.
        titles.sort();
        EXPECT_EQ(titles, (QStringList{"a", "b"})) << scope;
        EXPECT_EQ(model.total(), 2);
    }
    CardBoardModel everything = standardCardBoardModel();
    everything.derive(index, std::nullopt);
    EXPECT_EQ(everything.total(), 4);
    CardBoardModel caseSensitive = standardCardBoardModel();
    caseSensitive.derive(index, QStringLiteral("/v/Work"));
    EXPECT_EQ(caseSensitive.total(), 0);
}

TEST(CardBoardModel, OrderIsPriorityThenTitle)
{
    CardBoardModel model = standardCardBoardModel();
    const FrontMatterValue todo = cardText("todo");
    // The order of paths differs from the order of cards, so insertion or file order cannot pass
    // by accident. A missing priority, the text "high" and the decimal 1.5 all rank as 0, beside
    // the explicit 0.
    model.derive(cardIndex({{"/v/1.md", cardText("kanban-card"), todo, FrontMatterValue::fromInt(3), "three"},
                            {"/v/2.md", cardText("kanban-card"), todo, std::nullopt, "none"},
                            {"/v/3.md", cardText("kanban-card"), todo, FrontMatterValue::fromInt(-1), "minus"},
                            {"/v/4.md", cardText("kanban-card"), todo, FrontMatterValue::fromInt(0), "zero"},
                            {"/v/5.md", cardText("kanban-card"), todo, cardText("high"), "high"},
                            {"/v/6.md", cardText("kanban-card"), todo, FrontMatterValue::fromInt(1), "one"},
                            {"/v/7.md", cardText("kanban-card"), todo, FrontMatterValue::fromDouble(1.5), "decimal"},
                            {"/v/8.md", cardText("kanban-card"), todo, std::nullopt, "Task 10"},
                            {"/v/9.md", cardText("kanban-card"), todo, std::nullopt, "task 9"},
                            {"/v/10.md", cardText("kanban-card"), todo, std::nullopt, "Alpha"}}),
                 std::nullopt);
    // The priorities run -1, then seven cards at 0, then 1 and 3. Among the equals the title
    // decides, ignoring case and reading digits as numbers: "task 9" comes before "Task 10", where
    // plain text order would put 10 first.
    EXPECT_EQ(cardTitlesOf(model.cardsIn(QStringLiteral("todo"))),
              (QStringList{"minus", "Alpha", "decimal", "high", "none", "task 9", "Task 10", "zero", "one", "three"}));
}

TEST(CardBoardModel, StatusColoursFromTheColumnsElseMuted)
{
    const CardBoardModel model = standardCardBoardModel();
    EXPECT_EQ(model.colorOf(QStringLiteral("backlog")), SemanticToken::muted);
    EXPECT_EQ(model.colorOf(QStringLiteral("todo")), SemanticToken::accent);
    EXPECT_EQ(model.colorOf(QStringLiteral("doing")), SemanticToken::warning);
    EXPECT_EQ(model.colorOf(QStringLiteral("done")), SemanticToken::success);
    // No column is called "blocked", so this is the fallback colour; "backlog" above has the same
    // colour from its own column.
    EXPECT_EQ(model.colorOf(QStringLiteral("blocked")), SemanticToken::muted);
}

} // namespace
