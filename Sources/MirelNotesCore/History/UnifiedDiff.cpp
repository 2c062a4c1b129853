#include "UnifiedDiff.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace {

std::atomic<quint64> nextRowId{1};

// A side's lines and, for each, a small integer standing for its normalised
// text: equal integers mean canonically equivalent lines.
struct Side {
    QStringList lines;
    std::vector<int> ids;
    qsizetype totalLines = 0; // before the cut at maxDiffLines
};

std::pair<Side, Side> internSides(const QString& oldText, const QString& newText)
{
    QHash<QString, int> idByText;
    const auto side = [&idByText](const QString& text) {
        Side result;
        result.lines = text.split(u'\n');
        result.totalLines = result.lines.size();
        if (result.lines.size() > maxDiffLines)
            result.lines.resize(maxDiffLines);
        result.ids.reserve(size_t(result.lines.size()));
        for (const QString& line : std::as_const(result.lines)) {
            const QString key = line.normalized(QString::NormalizationForm_C);
            auto found = idByText.constFind(key);
            if (found == idByText.cend())
                found = idByText.insert(key, int(idByText.size()));
            result.ids.push_back(found.value());
        }
        return result;
    };
    Side oldSide = side(oldText);
    Side newSide = side(newText);
    return {std::move(oldSide), std::move(newSide)};
}

// The walk needs, per cell, only whether L[i][j-1] >= L[i-1][j]; one bit each
// keeps the 5000 x 5000 worst case near 3 MB instead of 200 MB of lengths.
class WalkTable {
public:
    WalkTable(const std::vector<int>& a, const std::vector<int>& b)
        : m_columns(b.size()), m_bits((a.size() * b.size() + 63) / 64, 0)
    {
        std::vector<std::int32_t> previous(b.size() + 1, 0);
        std::vector<std::int32_t> current(b.size() + 1, 0);
        for (size_t i = 1; i <= a.size(); ++i) {
            current[0] = 0;
            for (size_t j = 1; j <= b.size(); ++j) {
                if (current[j - 1] >= previous[j])
                    set(i, j);
                current[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], current[j - 1]);
            }
            std::swap(previous, current);
        }
    }

    bool insertWins(size_t i, size_t j) const
    {
        const size_t bit = (i - 1) * m_columns + (j - 1);
        return (m_bits[bit / 64] >> (bit % 64)) & 1u;
    }

private:
    void set(size_t i, size_t j)
    {
        const size_t bit = (i - 1) * m_columns + (j - 1);
        m_bits[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }

    size_t m_columns;
    std::vector<std::uint64_t> m_bits;
};

enum class Op { keep, insert, remove };

struct Raw {
    Op op;
    qint64 oldLine = 0;
    qint64 newLine = 0;
};

std::vector<Raw> editScript(const Side& oldSide, const Side& newSide)
{
    const WalkTable table(oldSide.ids, newSide.ids);
    std::vector<Raw> script;
    size_t i = oldSide.ids.size();
    size_t j = newSide.ids.size();
    script.reserve(i + j);
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && oldSide.ids[i - 1] == newSide.ids[j - 1]) {
            script.push_back({Op::keep, qint64(i), qint64(j)});
            --i, --j;
        } else if (j > 0 && (i == 0 || table.insertWins(i, j))) {
            script.push_back({Op::insert, 0, qint64(j)});
            --j;
        } else {
            script.push_back({Op::remove, qint64(i), 0});
            --i;
        }
    }
    std::reverse(script.begin(), script.end());
    return script;
}

std::vector<bool> visibility(const std::vector<Raw>& script, int context)
{
    const qsizetype count = qsizetype(script.size());
    std::vector<bool> visible(script.size(), false);
    for (qsizetype k = 0; k < count; ++k) {
        if (script[size_t(k)].op == Op::keep)
            continue;
        const qsizetype last = std::min<qsizetype>(k + context, count - 1);
        for (qsizetype p = std::max<qsizetype>(0, k - context); p <= last; ++p)
            visible[size_t(p)] = true;
    }
    return visible;
}

DiffEntry row(const Raw& raw, const Side& oldSide, const Side& newSide)
{
    DiffEntry entry;
    entry.id = nextRowId.fetch_add(1, std::memory_order_relaxed);
    switch (raw.op) {
    case Op::keep:
        entry.kind = DiffEntry::Kind::context;
        entry.oldLine = raw.oldLine;
        entry.newLine = raw.newLine;
        entry.text = oldSide.lines.at(raw.oldLine - 1);
        break;
    case Op::insert:
        entry.kind = DiffEntry::Kind::added;
        entry.newLine = raw.newLine;
        entry.text = newSide.lines.at(raw.newLine - 1);
        break;
    case Op::remove:
        entry.kind = DiffEntry::Kind::removed;
        entry.oldLine = raw.oldLine;
        entry.text = oldSide.lines.at(raw.oldLine - 1);
        break;
    }
    return entry;
}

DiffEntry separator(qint64 hidden)
{
    DiffEntry entry;
    entry.id = nextRowId.fetch_add(1, std::memory_order_relaxed);
    entry.kind = DiffEntry::Kind::separator;
    entry.hiddenLines = hidden;
    return entry;
}

// Says where the comparison stopped, when a side was cut.
std::optional<DiffEntry> notComparedRow(const Side& oldSide, const Side& newSide)
{
    const qsizetype longest = std::max(oldSide.totalLines, newSide.totalLines);
    if (longest <= maxDiffLines)
        return std::nullopt;
    const QLocale numbers(QLocale::English);
    DiffEntry entry;
    entry.id = nextRowId.fetch_add(1, std::memory_order_relaxed);
    entry.kind = DiffEntry::Kind::notCompared;
    if (oldSide.totalLines > maxDiffLines)
        entry.oldLine = maxDiffLines + 1;
    if (newSide.totalLines > maxDiffLines)
        entry.newLine = maxDiffLines + 1;
    entry.text = QStringLiteral("Not compared: lines %1 to %2 (only the first %3 lines are compared)")
                     .arg(numbers.toString(qint64(maxDiffLines + 1)), numbers.toString(qint64(longest)),
                          numbers.toString(qint64(maxDiffLines)));
    return entry;
}

} // namespace

bool operator==(const GutterMark& a, const GutterMark& b)
{
    return a.kind == b.kind && (a.kind != GutterMark::Kind::deleted || a.deletedLines == b.deletedLines);
}

std::vector<DiffEntry> computeUnifiedDiff(const QString& oldText, const QString& newText, int context)
{
    const auto [oldSide, newSide] = internSides(oldText, newText);
    const std::vector<Raw> script = editScript(oldSide, newSide);
    const std::vector<bool> visible = visibility(script, std::max(context, 0));
    std::vector<DiffEntry> rows;
    std::optional<size_t> hiddenFrom;
    for (size_t k = 0; k < script.size(); ++k) {
        if (!visible[k]) {
            if (!hiddenFrom)
                hiddenFrom = k;
            continue;
        }
        if (hiddenFrom && !rows.empty())
            rows.push_back(separator(qint64(k - *hiddenFrom)));
        hiddenFrom.reset();
        rows.push_back(row(script[k], oldSide, newSide));
    }
    if (std::optional<DiffEntry> cut = notComparedRow(oldSide, newSide))
        rows.push_back(std::move(*cut));
    return rows;
}

namespace {

// Marks of one run of consecutive added and removed rows.
void markRun(GutterMarks& marks, const std::vector<DiffEntry>& rows, size_t from, size_t to, qint64 lastContext)
{
    std::vector<qint64> addedLines;
    QStringList removedTexts;
    for (size_t k = from; k < to; ++k) {
        if (rows[k].kind == DiffEntry::Kind::added && rows[k].newLine)
            addedLines.push_back(*rows[k].newLine);
        else if (rows[k].kind == DiffEntry::Kind::removed)
            removedTexts.append(rows[k].text);
    }
    const size_t paired = std::min(addedLines.size(), size_t(removedTexts.size()));
    for (size_t a = 0; a < addedLines.size(); ++a)
        marks.insert(addedLines[a], a < paired ? GutterMark::changed() : GutterMark::added());
    // Removed texts left over after pairing have no line of their own: their
    // only anchor carries the `changed` mark just set, which a deletion never
    // replaces, so they give no mark.
    if (!addedLines.empty() || removedTexts.isEmpty())
        return;
    const auto existing = marks.find(lastContext);
    if (existing == marks.end())
        marks.insert(lastContext, GutterMark::deleted(removedTexts));
    else if (existing->kind == GutterMark::Kind::deleted)
        existing->deletedLines += removedTexts;
}

bool isChange(const DiffEntry& entry)
{
    return entry.kind == DiffEntry::Kind::added || entry.kind == DiffEntry::Kind::removed;
}

} // namespace

GutterMarks gutterMarks(const std::vector<DiffEntry>& rows)
{
    GutterMarks marks;
    qint64 lastContext = 0;
    size_t k = 0;
    while (k < rows.size()) {
        if (!isChange(rows[k])) {
            if (rows[k].kind == DiffEntry::Kind::context && rows[k].newLine)
                lastContext = *rows[k].newLine;
            ++k;
            continue;
        }
        size_t end = k;
        while (end < rows.size() && isChange(rows[end]))
            ++end;
        markRun(marks, rows, k, end, lastContext);
        k = end;
    }
    return marks;
}

qint64 changeCount(const GutterMarks& marks)
{
    qint64 count = 0;
    for (const GutterMark& mark : marks)
        count += mark.kind == GutterMark::Kind::deleted ? mark.deletedLines.size() : 1;
    return count;
}
