/*
 * Runs QueryExecution over small lists of notes built in memory and checks which files come back,
 * in what order, and with what total and groups. The predicate and folder tests share the five
 * notes of fixture(), and matching() wraps one predicate in a query and returns the file names.
 * Tests about ties, collation and grouping build their own lists, because there the input order or
 * repeated values decide the result. Equality is strict about the kind of a value while ordering
 * compares across kinds, and several tables pin that difference.
 */
#include "MirelNotesCore/Database/QueryExecution.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using P = QueryPredicate;

// Passed to execute() as the primary root. A relative source resolves against it, while an
// absolute source may name a folder outside it, such as /v/Work.
const QString root = QStringLiteral("/v/Notes");

FrontMatterValue text(const char* value)
{
    return FrontMatterValue::fromString(QString::fromUtf8(value));
}

FrontMatterValue integer(qint64 value)
{
    return FrontMatterValue::fromInt(value);
}

FrontMatterValue real(double value)
{
    return FrontMatterValue::fromDouble(value);
}

// Parses the text in memory, so the path needs no file behind it. The second argument shifts the
// timestamp, which gives the fixture's notes five different times; notes that leave it out all
// share one.
MarkdownDocument note(const char* path, const char* fileText, int second = 0)
{
    return MarkdownDocument::fromText(QUrl::fromLocalFile(QString::fromUtf8(path)), QString::fromUtf8(fileText),
                                      QDateTime::fromSecsSinceEpoch(1'700'000'000 + second, Qt::UTC));
}

// Two roots (/v/Notes first, /v/Work), a sibling folder whose name begins
// with the first root's name, and values of every kind.
const QList<MarkdownDocument>& fixture()
{
    // Built on the first call and then shared, so tests must treat it as constant. The field n
    // covers the kinds on purpose: int 1 in a.md, double 1.0 in b.md, the quoted text "10" in
    // c.md, int 9 in d.md and double 9.5 in e.md.
    static const QList<MarkdownDocument> documents{
        note("/v/Notes/a.md",
             "---\nstatus: done\nn: 1\ntags: [a, b]\nproject:\n  owner: ann\ntitle: Shadowed\nwhen: 2024-05-01T00:00:00Z\n"
             "---\n\n# Alpha\n",
             1),
        note("/v/Notes/sub/b.md", "---\nstatus: Done\nn: 1.0\nproject: [x]\nflag: true\n---\n\nMeeting Notes", 2),
        note("/v/Notes/c.md", "---\nstatus: \"1\"\nn: \"10\"\nempty: null\n---\n\nc", 3),
        note("/v/Notes2/d.md", "---\nn: 9\nwhen: text\n---\n\nd", 4),
        note("/v/Work/e.md", "---\ncafe\u0301: decomposed\nn: 9.5\n---\n\ne", 5),
    };
    return documents;
}

QStringList names(const QList<MarkdownDocument>& documents)
{
    QStringList result;
    for (const MarkdownDocument& document : documents)
        result.append(document.id.fileName());
    return result;
}

// Sets no folder, so notes of both roots can match. The ascending sort by filename lets each
// expected list be written alphabetically.
QStringList matching(const QueryPredicate& predicate)
{
    MarkdownQuery query;
    query.predicates = {predicate};
    query.sort = {{QStringLiteral("filename"), true}};
    return names(QueryExecution::execute(fixture(), root, query).documents);
}

struct PredicateCase {
    const char* name;
    QueryPredicate predicate;
    QStringList expected;
};

// A missing field counts as null for equality, so it equals null and differs from true, but it
// fails an order comparison. That is why lessThan on flag finds only b.md, whose true compares as
// the text "true" before "zzz".
TEST(QueryExecutionTest, PredicatesOverEveryKindOfValue)
{
    const QString n = QStringLiteral("n");
    // For n > 9.2, d.md's 9 fails, e.md's 9.5 passes, and c.md's text "10" passes because it is
    // ordered by its number. For when > "2024-04", a.md's date passes as text starting "2024-05",
    // and d.md passes because the letters of "text" sort after digits. The path
    // "..project..owner." is read as project.owner, whereas project.0 finds nothing, since a path
    // does not index into b.md's array.
    const std::vector<PredicateCase> cases{
        {"missing field equals null", P::equals(QStringLiteral("empty"), FrontMatterValue()),
         {"a.md", "b.md", "c.md", "d.md", "e.md"}},
        {"missing field, not equal to a value", P::notEquals(QStringLiteral("flag"), FrontMatterValue::fromBool(true)),
         {"a.md", "c.md", "d.md", "e.md"}},
        {"explicit null exists", P::exists(QStringLiteral("empty")), {"c.md"}},
        {"not exists", P::notExists(QStringLiteral("empty")), {"a.md", "b.md", "d.md", "e.md"}},
        {"int equals int only", P::equals(n, integer(1)), {"a.md"}},
        {"double equals double only", P::equals(n, real(1.0)), {"b.md"}},
        {"text equals text only", P::equals(QStringLiteral("status"), text("1")), {"c.md"}},
        {"equals is case-sensitive", P::equals(QStringLiteral("status"), text("done")), {"a.md"}},
        {"numbers against a double", P::greaterOrEqual(n, real(1.0)), {"a.md", "b.md", "c.md", "d.md", "e.md"}},
        {"int and double order by value", P::greaterThan(n, real(9.2)), {"c.md", "e.md"}},
        {"missing fails every order", P::lessThan(QStringLiteral("flag"), text("zzz")), {"b.md"}},
        {"date against text by its UTC text", P::greaterThan(QStringLiteral("when"), text("2024-04")),
         {"a.md", "d.md"}},
        {"contains ignores case in text", P::contains(QStringLiteral("body"), text("notes")), {"b.md"}},
        {"contains in an array is exact", P::contains(QStringLiteral("tags"), text("A")), {}},
        {"contains an element", P::contains(QStringLiteral("tags"), text("a")), {"a.md"}},
        {"contains on a number fails", P::contains(n, integer(9)), {}},
        {"isIn", P::isIn(n, {integer(9), real(9.5)}), {"d.md", "e.md"}},
        {"dotted path into a dictionary", P::equals(QStringLiteral("project.owner"), text("ann")), {"a.md"}},
        {"dotted path through an array", P::exists(QStringLiteral("project.0")), {}},
        {"empty pieces dropped", P::exists(QStringLiteral("..project..owner.")), {"a.md"}},
        {"reserved name shadows the key", P::equals(QStringLiteral("title"), text("Alpha")), {"a.md"}},
        {"composed name finds decomposed key", P::exists(QStringLiteral("caf\u00e9")), {"e.md"}},
        {"empty and holds", P::allOf({}), {"a.md", "b.md", "c.md", "d.md", "e.md"}},
        {"empty or fails", P::anyOf({}), {}},
        {"or of ands", P::anyOf({P::allOf({P::exists(QStringLiteral("flag"))}), P::equals(n, integer(9))}),
         {"b.md", "d.md"}},
    };
    for (const PredicateCase& c : cases)
        EXPECT_EQ(matching(c.predicate), c.expected) << c.name;
}

struct FolderCase {
    const char* name;
    std::optional<QString> source;
    std::optional<QString> absoluteSource;
    QStringList expected;
};

// The filter must work on whole folder names: /v/Notes2 begins with the characters of /v/Notes,
// yet d.md may not appear under it.
TEST(QueryExecutionTest, FolderFilter)
{
    // A leading slash in source still means the primary root, so "/./x/../sub" cleans to sub and
    // finds b.md. "../Notes2" would reach d.md if it were simply joined to the root, so the empty
    // result shows that it stays confined.
    const std::vector<FolderCase> cases{
        {"no folder: every root", std::nullopt, std::nullopt, {"a.md", "b.md", "c.md", "d.md", "e.md"}},
        {"empty source: the primary root", QString(), std::nullopt, {"a.md", "b.md", "c.md"}},
        {"relative folder", QStringLiteral("sub"), std::nullopt, {"b.md"}},
        {"final slash", QStringLiteral("sub/"), std::nullopt, {"b.md"}},
        {"leading slash and dots cleaned", QStringLiteral("/./x/../sub"), std::nullopt, {"b.md"}},
        {"cannot climb out of the root", QStringLiteral("../Notes2"), std::nullopt, {}},
        {"absolute, sibling prefix left out", std::nullopt, QStringLiteral("/v/Notes"), {"a.md", "b.md", "c.md"}},
        {"absolute with a final slash", std::nullopt, QStringLiteral("/v/Notes/"), {"a.md", "b.md", "c.md"}},
        {"absolute wins over source", QStringLiteral("sub"), QStringLiteral("/v/Work"), {"e.md"}},
    };
    for (const FolderCase& c : cases) {
        MarkdownQuery query;
        query.source = c.source;
        query.absoluteSource = c.absoluteSource;
        query.sort = {{QStringLiteral("filename"), true}};
        const QueryResult result = QueryExecution::execute(fixture(), root, query);
        EXPECT_EQ(names(result.documents), c.expected) << c.name;
        // No limit is set here, so the total has to agree with the number of documents returned.
        EXPECT_EQ(result.totalCount, c.expected.size()) << c.name;
    }
}

// The note's path holds the single character U+00E9, the query an e followed by the combining
// U+0301. Compared code unit by code unit the prefix would not match and the count would be 0.
TEST(QueryExecutionTest, FolderPrefixesCompareComposed)
{
    const QList<MarkdownDocument> documents{note("/v/Caf\u00e9/a.md", "a")};
    MarkdownQuery query;
    query.absoluteSource = QStringLiteral("/v/Cafe\u0301");
    EXPECT_EQ(QueryExecution::execute(documents, root, query).totalCount, 1);
}

TEST(QueryExecutionTest, SortsStablyWithMissingValuesFirstAscending)
{
    MarkdownQuery query;
    query.sort = {{QStringLiteral("flag"), true}, {QStringLiteral("n"), false}};
    // Four notes lack the flag and come first, by n descending: the text "10"
    // orders after 9.5 by its digits, 9.5 after 9, 9 after 1; then b.
    EXPECT_EQ(names(QueryExecution::execute(fixture(), root, query).documents),
              QStringList({"c.md", "e.md", "d.md", "a.md", "b.md"}));
    // Only b.md has the flag, so descending puts it first. The other four tie on this key, which
    // is why only the first name is checked.
    query.sort = {{QStringLiteral("flag"), false}};
    EXPECT_EQ(names(QueryExecution::execute(fixture(), root, query).documents).first(), QStringLiteral("b.md"));

    // Equal keys in the order z, y, x must stay so; a hidden tie-break by file name would return x
    // first.
    QList<MarkdownDocument> same;
    for (const char* path : {"/v/Notes/z.md", "/v/Notes/y.md", "/v/Notes/x.md"})
        same.append(note(path, "---\nk: 1\n---\n"));
    query.sort = {{QStringLiteral("k"), true}};
    EXPECT_EQ(names(QueryExecution::execute(same, root, query).documents), QStringList({"z.md", "y.md", "x.md"}));
}

TEST(QueryExecutionTest, TextsSortNumericallyAndCaseOnlyDifferencesInAFixedOrder)
{
    // Files are named by input position: 0 is "item 10", 1 is "Item 9", 2 is "item 9", 3 is
    // "apple" and 4 is "Banana". The title comes from the heading.
    QList<MarkdownDocument> documents;
    int i = 0;
    for (const char* title : {"item 10", "Item 9", "item 9", "apple", "Banana"})
        documents.append(note(qPrintable(QStringLiteral("/v/Notes/%1.md").arg(i++)), qPrintable(QStringLiteral("# %1").arg(QString::fromUtf8(title)))));
    MarkdownQuery query;
    query.sort = {{QStringLiteral("title"), true}};
    const QStringList forward = names(QueryExecution::execute(documents, root, query).documents);
    // If "Item 9" and "item 9" compared as equal, the stable sort would keep them in input order,
    // and reversing the input would swap 1.md and 2.md.
    std::reverse(documents.begin(), documents.end());
    EXPECT_EQ(names(QueryExecution::execute(documents, root, query).documents), forward)
        << "the order does not depend on the input order";
    const TextCollation collation;
    EXPECT_EQ(collation.localizedStandardCompare(QStringLiteral("item 9"), QStringLiteral("item 10")),
              std::weak_ordering::less);
    // Only a difference is required, not which of the two comes first; the checks below likewise
    // leave the middle of the list open.
    EXPECT_NE(collation.localizedStandardCompare(QStringLiteral("Item 9"), QStringLiteral("item 9")),
              std::weak_ordering::equivalent);
    EXPECT_EQ(forward.mid(0, 2), QStringList({"3.md", "4.md"}));
    EXPECT_EQ(forward.last(), QStringLiteral("0.md"));
}

// These orderings cross kinds: int 10 is above text "9", and true is equivalent to the text
// "true", although an equals predicate would tell such values apart.
TEST(QueryExecutionTest, ValueComparisons)
{
    const TextCollation c;
    EXPECT_EQ(QueryExecution::compareFMValues(integer(10), real(9.5), c), std::weak_ordering::greater);
    EXPECT_EQ(QueryExecution::compareFMValues(text("10"), text("9"), c), std::weak_ordering::greater);
    EXPECT_EQ(QueryExecution::compareFMValues(integer(10), text("9"), c), std::weak_ordering::greater);
    EXPECT_EQ(QueryExecution::compareFMValues(FrontMatterValue::fromBool(true), text("true"), c),
              std::weak_ordering::equivalent);
    EXPECT_EQ(QueryExecution::compareFMValues(FrontMatterValue::fromBool(false), FrontMatterValue::fromBool(true), c),
              std::weak_ordering::less);
    // std::weak_ordering has no unordered result, so a NaN, neither less nor greater than 3, is
    // reported as equivalent.
    EXPECT_EQ(QueryExecution::compareFMValues(real(std::nan("")), integer(3), c), std::weak_ordering::equivalent);
    // The file's 2 is read as an int. Both inclusive comparisons with 2.0 hold while equals fails,
    // so greaterOrEqual cannot be rewritten as "greater or equals".
    const MarkdownDocument two = note("/v/Notes/t.md", "---\nf: 2\n---\n");
    EXPECT_TRUE(QueryExecution::evaluate(P::greaterOrEqual(QStringLiteral("f"), real(2.0)), two, c));
    EXPECT_TRUE(QueryExecution::evaluate(P::lessOrEqual(QStringLiteral("f"), real(2.0)), two, c));
    EXPECT_FALSE(QueryExecution::evaluate(P::equals(QStringLiteral("f"), real(2.0)), two, c));
}

TEST(QueryExecutionTest, GroupsTakeEveryMatchInOrderOfFirstAppearance)
{
    // A note without the field gets the key "(none)", so 2.md shares a group with 3.md, whose text
    // is literally that. An explicit null has an empty key of its own, and 2.0 and 2 stay apart
    // because keys keep the written form of the number.
    QList<MarkdownDocument> documents{
        note("/v/Notes/1.md", "---\ng: x\n---\n"),        note("/v/Notes/2.md", "no front matter"),
        note("/v/Notes/3.md", "---\ng: (none)\n---\n"),   note("/v/Notes/4.md", "---\ng: null\n---\n"),
        note("/v/Notes/5.md", "---\ng: [a, b]\n---\n"),   note("/v/Notes/6.md", "---\ng: 2.0\n---\n"),
        note("/v/Notes/7.md", "---\ng: 2\n---\n"),        note("/v/Notes/8.md", "---\ng: true\n---\n"),
        note("/v/Notes/9.md", "---\ng: x\n---\n"),
    };
    MarkdownQuery query;
    query.groupBy = QueryGrouping{QStringLiteral("g")};
    // The limit cuts only the document list; the total and the groups still cover all nine
    // matches.
    query.limit = 2;
    const QueryResult result = QueryExecution::execute(documents, root, query);
    EXPECT_EQ(result.totalCount, 9);
    EXPECT_EQ(names(result.documents), QStringList({"1.md", "2.md"}));
    // Flattens each group to "key=files", so one comparison checks the keys, their order and their
    // members.
    QStringList keys;
    for (const QueryResult::Group& group : result.groups)
        keys.append(group.key + QLatin1Char('=') + names(group.documents).join(QLatin1Char(',')));
    EXPECT_EQ(keys, QStringList({"x=1.md,9.md", "(none)=2.md,3.md", "=4.md", "[a, b]=5.md", "2.0=6.md", "2=7.md",
                                 "true=8.md"}));

    // Zero and negative limits both return no documents. The seven groups remain: nine notes, with
    // 1.md and 9.md sharing one key and 2.md and 3.md another.
    for (const qint64 limit : {qint64(0), qint64(-3)}) {
        query.limit = limit;
        const QueryResult cut = QueryExecution::execute(documents, root, query);
        EXPECT_TRUE(cut.documents.isEmpty()) << limit;
        EXPECT_EQ(cut.totalCount, 9) << limit;
        EXPECT_EQ(cut.groups.size(), 7) << limit;
    }
    query.groupBy.reset();
    query.limit.reset();
    EXPECT_TRUE(QueryExecution::execute(documents, root, query).groups.isEmpty());
}

} // namespace
