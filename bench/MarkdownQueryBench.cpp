// Query execution over 10,000 and 50,000 generated notes held in memory:
// three predicates (a text equal, a number greater than, an array holding an
// element), two sort keys (a date ascending, the title descending) and a
// grouping by owner. Peer in the same run: SQLite over the same records in an
// in-memory table with the front matter as JSON (json_extract filters,
// ORDER BY ... COLLATE NOCASE); both must find the same number of notes.
#include "MirelNotesCore/Database/QueryExecution.h"

#ifdef MIREL_HAVE_SQLITE
#include <sqlite3.h>
#endif

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <map>
#include <random>

namespace {

// The folder that the note URLs in makeCorpus lie under. The path is spelled out again there, so
// the two have to change together.
const QString root = QStringLiteral("/vault");

// The same notes in two forms: documents[i] and json[i] describe note i, and loadedDatabase reads
// both lists by one index, so they must stay equally long and in the same order.
struct Corpus {
    QList<MarkdownDocument> documents;
    QList<QByteArray> json; // each note's front matter for the peer
};

// The generator has a fixed seed, so a given count yields the same notes on every run and the
// match counts can be compared between runs. Adding, removing or reordering a draw changes all the
// notes after it.
Corpus makeCorpus(int count)
{
    static const char* const statuses[] = {"open", "done", "waiting"};
    static const char* const owners[] = {"ann", "bob", "cy", "dee", "eve"};
    static const char* const tags[] = {"alpha", "beta", "gamma", "delta"};
    std::mt19937 random(9);
    Corpus corpus;
    for (int i = 0; i < count; ++i) {
        const QString status = QString::fromLatin1(statuses[random() % 3]);
        const QString owner = QString::fromLatin1(owners[random() % 5]);
        // Priorities run from 0 to 4, so the query's "greater than 2" keeps 3 and 4, two notes in
        // five.
        const int priority = int(random() % 5);
        // Month and day are padded to two digits, so sorting the dates as text gives calendar
        // order. Only 12 * 28 = 336 dates exist, so thousands of notes share them and the second
        // sort key gets work to do.
        const QString due = QStringLiteral("2024-%1-%2").arg(1 + random() % 12, 2, 10, QLatin1Char('0')).arg(1 + random() % 28, 2, 10, QLatin1Char('0'));
        const QString tag1 = QString::fromLatin1(tags[random() % 4]);
        // Drawn independently of the first tag, so a note can carry the same tag twice. It must
        // still count as one match.
        const QString tag2 = QString::fromLatin1(tags[random() % 4]);
        const QString text = QStringLiteral("---\nstatus: %1\nowner: %2\npriority: %3\ndue: %4\ntags: [%5, %6]\n---\n\n# Note %7\n")
                                 .arg(status, owner).arg(priority).arg(due, tag1, tag2).arg(i);
        const QUrl url = QUrl::fromLocalFile(QStringLiteral("/vault/area%1/note%2.md").arg(i % 20).arg(i));
        corpus.documents.append(MarkdownDocument::fromText(url, text, QDateTime::fromSecsSinceEpoch(1'700'000'000 + i)));
        // The priority goes in as a JSON number. As a string it would rank above any number in
        // SQLite's comparison, and every note would pass the peer's "> 2".
        const QJsonObject object{{QStringLiteral("status"), status}, {QStringLiteral("owner"), owner},
                                 {QStringLiteral("priority"), priority}, {QStringLiteral("due"), due},
                                 {QStringLiteral("tags"), QJsonArray{tag1, tag2}}};
        corpus.json.append(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    return corpus;
}

const Corpus& corpus(int count)
{
    // Kept until the program ends, so both benchmarks work on the same notes for a count and
    // generate them once. Adding a second count leaves references to the first valid, because a
    // std::map does not move its elements.
    static std::map<int, Corpus> made;
    auto found = made.find(count);
    if (found == made.end())
        found = made.emplace(count, makeCorpus(count)).first;
    return found->second;
}

// BM_PeerSqlite restates these conditions and sort keys by hand in SQL, so a change here needs the
// same change there. With a third of the notes open, two fifths above priority 2 and 7/16 holding
// "beta" in either tag, about 583 of 10,000 notes should match.
MarkdownQuery benchQuery()
{
    MarkdownQuery query;
    query.predicates = {QueryPredicate::equals(QStringLiteral("status"), FrontMatterValue::fromString(QStringLiteral("open"))),
                        QueryPredicate::greaterThan(QStringLiteral("priority"), FrontMatterValue::fromInt(2)),
                        QueryPredicate::contains(QStringLiteral("tags"), FrontMatterValue::fromString(QStringLiteral("beta")))};
    query.sort = {{QStringLiteral("due"), true}, {QStringLiteral("title"), false}};
    query.groupBy = QueryGrouping{QStringLiteral("owner")};
    return query;
}

// Matches found by each side, for the peer row to check against.
std::map<int, qint64>& ourMatches()
{
    static std::map<int, qint64> matches;
    return matches;
}

void BM_Execute(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QList<MarkdownDocument>& documents = corpus(count).documents;
    const MarkdownQuery query = benchQuery();
    QueryResult result;
    for (auto _ : state)
        result = QueryExecution::execute(documents, root, query);
    // Stored after the timed loop for BM_PeerSqlite to compare with. Repeated runs for the same
    // count overwrite it with the same figure.
    ourMatches()[count] = result.totalCount;
    state.counters["matches"] = double(result.totalCount);
    state.counters["groups"] = double(result.groups.size());
    // The rate counts the notes examined, not the matches, as the peer's does.
    state.SetItemsProcessed(state.iterations() * count);
}
// Registered ahead of the peer, since benchmarks run in registration order by default and the
// peer's check needs the count from here.
BENCHMARK(BM_Execute)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

#ifdef MIREL_HAVE_SQLITE
// The caller owns the returned connection and has to close it.
sqlite3* loadedDatabase(const Corpus& corpus)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE notes(path TEXT, title TEXT, fm TEXT)", nullptr, nullptr, nullptr);
    // One transaction around all the inserts spares a commit for each row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO notes VALUES(?, ?, ?)", -1, &insert, nullptr);
    for (qsizetype i = 0; i < corpus.documents.size(); ++i) {
        const QByteArray path = corpus.documents[i].id.toLocalFile().toUtf8();
        const QByteArray title = corpus.documents[i].title.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which path and title need because they are
        // gone after this pass.
        sqlite3_bind_text(insert, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, corpus.json[i].constData(), int(corpus.json[i].size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // A statement has to be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

void BM_PeerSqlite(benchmark::State& state)
{
    const int count = int(state.range(0));
    sqlite3* db = loadedDatabase(corpus(count));
    sqlite3_stmt* select = nullptr;
    // Prepared once, outside the timed loop, so parsing the SQL is not measured. EXISTS keeps a
    // note with two "beta" tags to one row, where a join with json_each would give two.
    sqlite3_prepare_v2(db,
                       "SELECT path, json_extract(fm, '$.owner') FROM notes "
                       "WHERE json_extract(fm, '$.status') = 'open' AND json_extract(fm, '$.priority') > 2 "
                       "AND EXISTS (SELECT 1 FROM json_each(fm, '$.tags') WHERE value = 'beta') "
                       "ORDER BY json_extract(fm, '$.due') COLLATE NOCASE, title COLLATE NOCASE DESC",
                       -1, &select, nullptr);
    qint64 rows = 0;
    for (auto _ : state) {
        // Reset on each pass, so the figure left at the end is that of one execution.
        rows = 0;
        std::map<std::string, qint64> groups;
        while (sqlite3_step(select) == SQLITE_ROW) {
            // Grouping is done here, as a count per owner, so the rows keep the order of the SQL
            // sort. The std::string key copies the text, which SQLite may free on the next step.
            ++groups[reinterpret_cast<const char*>(sqlite3_column_text(select, 1))];
            ++rows;
        }
        sqlite3_reset(select);
        benchmark::DoNotOptimize(groups);
    }
    // The statement goes first, as sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.counters["matches"] = double(rows);
    state.SetItemsProcessed(state.iterations() * count);
    // Looked up with find, so that when a filter leaves BM_Execute out the comparison is skipped
    // instead of made against zero.
    const auto ours = ourMatches().find(count);
    if (ours != ourMatches().end() && ours->second != rows)
        state.SkipWithError("SQLite and the query found different numbers of notes");
}
BENCHMARK(BM_PeerSqlite)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
#endif

} // namespace
