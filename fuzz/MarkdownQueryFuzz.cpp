// Decodes bytes into a query (field names and dotted paths of any text,
// folders with "/", "." and "..", values of every kind, nested and/or) and
// runs it over a fixed index. Execution never fails; it returns only indexed
// notes, never more than it counted, and groups that hold every match.
#include "MirelNotesCore/Database/QueryExecution.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

MarkdownDocument note(const char* path, const char* text)
{
    // All notes get the same fixed time, so results do not depend on the clock and a sort by
    // "modifiedAt" meets nothing but ties.
    return MarkdownDocument::fromText(QUrl::fromLocalFile(QString::fromUtf8(path)), QString::fromUtf8(text),
                                      QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
}

const QList<MarkdownDocument>& index()
{
    // Built once and shared by the query and the checks after it. The notes are made to disagree:
    // "n" is an integer, a fraction, a quoted "10" and 9, "status" differs in case, and "project"
    // is a dictionary in one note and a list in another. "/v/Notes2" begins like "/v/Notes"
    // without lying in it, and the accented e is decomposed in a path but composed in a key.
    static const QList<MarkdownDocument> documents{
        note("/v/Notes/a.md", "---\nstatus: done\nn: 1\ntags: [a, b]\nproject:\n  owner: ann\n---\n\n# Alpha\n- [ ] t"),
        note("/v/Notes/sub/b.md", "---\nstatus: Done\nn: 1.5\nproject: [x]\nflag: true\n---\n\nMeeting Notes"),
        note("/v/Notes/c.md", "---\nstatus: \"1\"\nn: \"10\"\nempty: null\nwhen: 2024-05-01\n---\n\nc"),
        note("/v/Notes2/d.md", "---\nn: 9\nwhen: text\n---\n\nd"),
        note("/v/Work/cafe\xcc\x81.md", "---\ncaf\xc3\xa9: x\n---\n\ne"),
        note("/v/Work/plain.md", "no front matter"),
    };
    return documents;
}

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    MarkdownQuery query()
    {
        MarkdownQuery query;
        if (byte() % 2)
            query.source = text();
        // An exhausted input gives 0 and so takes this branch: empty input yields a query with
        // absoluteSource "/v/" and no source, not a query without folders.
        if (byte() % 3 == 0)
            query.absoluteSource = QStringLiteral("/v/") + text();
        for (int count = byte() % 4; count > 0 && !atEnd(); --count)
            query.predicates.append(predicate(0));
        // The braces fix the order of reading: first the field, then the byte for the direction.
        for (int count = byte() % 3; count > 0 && !atEnd(); --count)
            query.sort.append({field(), byte() % 2 == 0});
        if (byte() % 2)
            query.groupBy = QueryGrouping{field()};
        // The signed cast makes the limit run from -128 to 127, so zero and negative limits occur
        // as well.
        if (byte() % 2)
            query.limit = qint64(std::int8_t(byte()));
        return query;
    }

private:
    bool atEnd() const { return m_pos >= m_size; }
    std::uint8_t byte() { return atEnd() ? 0 : m_data[m_pos++]; }

    QString text()
    {
        const int length = byte() % 12;
        QByteArray bytes;
        // Up to 11 bytes, fewer at the end of the input. A sequence cut short or ill-formed
        // becomes replacement characters, so the result is still a valid string.
        for (int i = 0; i < length && !atEnd(); ++i)
            bytes.append(char(byte()));
        return QString::fromUtf8(bytes);
    }

    QString field()
    {
        static const char* const known[] = {"title", "modifiedAt", "filename", "path", "body", "n", "status",
                                            "project.owner", "..project..owner.", "tags", "empty", "when", "caf\xc3\xa9"};
        // Values below 208 pick a known name, the other 48 free text, so most queries touch fields
        // the index really has. A pick of 20 gives 20 % 13 = 7, "project.owner". The 13 must
        // follow the length of the list.
        const std::uint8_t pick = byte();
        return pick < 13 * 16 ? QString::fromUtf8(known[pick % 13]) : text();
    }

    FrontMatterValue value(int depth)
    {
        switch (byte() % 8) {
        case 0: return FrontMatterValue::fromString(text());
        case 1: return FrontMatterValue::fromInt(std::int8_t(byte()));
        // Quarter steps are exact in binary and can hit the index: a byte of 6 gives the 1.5
        // stored in one note.
        case 2: return FrontMatterValue::fromDouble(double(std::int8_t(byte())) / 4);
        case 3: return FrontMatterValue::fromBool(byte() % 2);
        // Steps of 200 days from 1970 to about 2109. The cast comes before the multiplication
        // because 255 * 86400 * 200 exceeds a 32-bit int.
        case 4: return FrontMatterValue::fromDate(QDateTime::fromSecsSinceEpoch(qint64(byte()) * 86400 * 200, Qt::UTC));
        case 5: {
            FrontMatterValue::Array array;
            // Needs no test for the end of input, since a count read there is 0. The depth test is
            // what stops nesting, so an array at depth 4 is always empty.
            for (int count = byte() % 3; count > 0 && depth < 4; --count)
                array.append(value(depth + 1));
            return FrontMatterValue::fromArray(array);
        }
        case 6: {
            FrontMatter dict;
            if (depth < 4)
                dict.insert(text(), value(depth + 1));
            return FrontMatterValue::fromDict(dict);
        }
        default: return FrontMatterValue();
        }
    }

    QueryPredicate predicate(int depth)
    {
        // 0 to 6 become comparisons, 7 to 9 the list and existence tests, 10 and 11 the nested
        // forms.
        const int kind = byte() % 12;
        if (kind >= 10 && depth < 8) {
            // The list may stay empty, so an and/or over nothing is tried too.
            QList<QueryPredicate> listed;
            for (int count = byte() % 4; count > 0 && !atEnd(); --count)
                listed.append(predicate(depth + 1));
            return kind == 10 ? QueryPredicate::allOf(listed) : QueryPredicate::anyOf(listed);
        }
        if (kind == 7) {
            QList<FrontMatterValue> values;
            // The values are read before the field name, and each starts at depth 0 whatever the
            // depth of the predicate.
            for (int count = byte() % 4; count > 0; --count)
                values.append(value(0));
            return QueryPredicate::isIn(field(), values);
        }
        if (kind == 8)
            return QueryPredicate::exists(field());
        if (kind >= 9) // also an and/or past the depth cap
            return QueryPredicate::notExists(field());
        // Only 0 to 6 arrive here, so the cast relies on Kind's numbering; reordering the
        // enumerators changes what a saved input decodes to.
        return QueryPredicate::compare(QueryPredicate::Kind(kind), field(), value(0));
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const MarkdownQuery query = ByteReader(data, size).query();
    // Three of the six notes lie outside the folder passed here, so a query has notes on both
    // sides of it.
    const QueryResult result = QueryExecution::execute(index(), QStringLiteral("/v/Notes"), query);
    QSet<QUrl> indexed;
    for (const MarkdownDocument& document : index())
        indexed.insert(document.id);
    for (const MarkdownDocument& document : result.documents) {
        if (!indexed.contains(document.id))
            fail("a document outside the index");
    }
    // The count may exceed the returned notes, as when a limit cuts them, but never the index.
    if (result.totalCount < result.documents.size() || result.totalCount > index().size())
        fail("the count does not cover the documents");
    qsizetype grouped = 0;
    for (const QueryResult::Group& group : result.groups)
        grouped += group.documents.size();
    // Groups are measured against the total count, not the returned notes, so a limit must not
    // thin them out. With a limit of 1 and four matches, the groups must still hold four. Without
    // grouping there must be none.
    if (query.groupBy ? grouped != result.totalCount : !result.groups.isEmpty())
        fail("the groups do not hold every match");
    return 0;
}
