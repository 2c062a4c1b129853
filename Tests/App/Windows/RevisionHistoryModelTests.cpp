// The revision-history window's model over a scripted snapshot store and notes.
#include "MirelNotes/Windows/RevisionHistoryModel.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Two notes are enough to tell the note the model was loaded for from the one selected later: the
// scripted store lists snapshots for shownNote alone, so a query with the other path comes back
// empty.
const QUrl shownNote = QUrl::fromLocalFile(QStringLiteral("/vault/shown.md"));
const QUrl otherNote = QUrl::fromLocalFile(QStringLiteral("/vault/other.md"));

// Snapshots with texts by id; every call that writes is logged in order.
class ScriptedSnapshots : public RevisionSnapshotSource {
public:
    QList<Snapshot> snapshots(const QString& notePath) const override
    {
        return notePath == shownNote.toLocalFile() ? list : QList<Snapshot>();
    }
    // A read is counted even when it fails, so an unchanged count proves that the model did not
    // ask at all. An id without an entry in texts answers nullopt, which is how a test makes a
    // snapshot unreadable.
    std::optional<QString> content(const Snapshot& snapshot, const QString&) const override
    {
        ++contentReads;
        return texts.contains(snapshot.id) ? std::optional(texts.value(snapshot.id)) : std::nullopt;
    }
    // The previous snapshot is not looked at: the answer is one added line with this snapshot's
    // text, and the counter tells how often a diff was computed. An id without a text yields a
    // line with an empty string.
    QList<DiffLine> diffFromPrevious(const Snapshot& snapshot, const QList<Snapshot>&, const QString&) const override
    {
        ++diffs;
        return {{DiffLine::Kind::added, texts.value(snapshot.id)}};
    }
    void captureSnapshot(const QString& notePath, const QString& text, const QString& trigger) override
    {
        log << QStringLiteral("capture %1 %2: %3").arg(notePath, trigger, text);
    }
    // The call is logged before the scripted error is returned, so a failing write still leaves
    // its entry in the log. An empty restoreError stands for success.
    std::optional<RevisionStoreError> restore(const Snapshot& snapshot, const QString& notePath) override
    {
        log << QStringLiteral("restore %1 over %2").arg(snapshot.id, notePath);
        return restoreError;
    }

    // Appends without sorting, so callers add the oldest first; the tests expect the model to
    // start at the last entry. With nullopt as text the snapshot is listed but its content cannot
    // be read.
    void add(const QString& id, double timestamp, const QString& trigger, std::optional<QString> text)
    {
        list.append({id, timestamp, id + QStringLiteral(".md"), 0, trigger});
        if (text)
            texts.insert(id, *text);
    }

    QList<Snapshot> list;
    QHash<QString, QString> texts;
    std::optional<RevisionStoreError> restoreError;
    mutable int contentReads = 0;
    mutable int diffs = 0;
    QStringList log;
};

class ScriptedNotes : public RevisionNoteHost {
public:
    std::optional<QUrl> selectedURL() const override { return selected; }
    QString editingContent() const override { return editorText; }
    bool isReadOnly() const override { return readOnly; }
    // Reports the scripted result and changes neither editorText nor files, so a test picks the
    // outcome of a save without simulating one.
    FlushResult flushSave() override
    {
        log << QStringLiteral("flush");
        return flush;
    }
    void reloadActiveDocument() override { log << QStringLiteral("reload"); }
    std::optional<QString> fileText(const QUrl& note) const override
    {
        return files.contains(note) ? std::optional(files.value(note)) : std::nullopt;
    }

    std::optional<QUrl> selected = shownNote;
    // The editor's text differs from the "on disk" text of the same note below, so the capture in
    // the store's log shows which of the two the model took.
    QString editorText = QStringLiteral("typed");
    bool readOnly = false;
    FlushResult flush = FlushResult::clean;
    QHash<QUrl, QString> files{{shownNote, QStringLiteral("on disk")}, {otherNote, QStringLiteral("other")}};
    QStringList log;
};

class RevisionHistoryModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dates read the same on every machine: US English in UTC.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // tzset makes the C library read TZ again; without it a zone cached by an earlier date
        // conversion could still shift the expected 1:35 PM.
        qputenv("TZ", "UTC");
        tzset();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Snapshots one day apart from 2026-12-14 13:35 UTC, "a", "b", ...
    void addSnapshots(int count)
    {
        for (int index = 0; index < count; ++index) {
            // Index 2, for example, gives the id "c", the text "text c" and a time 2 × 86,400 =
            // 172,800 seconds after the first, which is Dec 16 at the same hour.
            const QString id = QString(QChar(char16_t(u'a' + index)));
            source.add(id, firstTimestamp + index * 86'400.0, QStringLiteral("save"), QStringLiteral("text ") + id);
        }
    }

    RevisionHistoryModel& load()
    {
        model.load();
        return model;
    }

    // 2026-12-14T13:35:00Z in seconds since 2001-01-01.
    static constexpr double firstTimestamp = 1'797'255'300.0 - 978'307'200.0;

    ScriptedSnapshots source;
    ScriptedNotes notes;
    QStringList toasts;
    // Must stay below source, notes and toasts: members are built in declaration order and
    // destroyed in reverse, and the model is handed the first two while its callback writes to the
    // third. The callback marks warnings with a prefix, so a plain string comparison checks the
    // kind as well.
    RevisionHistoryModel model{source, notes, [this](const QString& message, ToastKind kind) {
                                   toasts << (kind == ToastKind::warning ? QStringLiteral("warning: ") : QString()) + message;
                               }};
};

// The expected index is x / width × (count - 1), rounded and held between 0 and count - 1. With
// five dots on 100 pixels, 12.4 gives 0.496 and so 0, while 12.5 gives 0.5 and so 1. Halves go up,
// not to the even number: 62.5 gives 2.5 and must be 3. A width of exactly 1 still counts; 0.99,
// NaN in either value or a count of 0 gives no index.
TEST(RevisionHistorySlider, PicksTheNearestDotAndIgnoresATrackUnderOnePixel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double x, width;
        int count;
        std::optional<int> expected;
    };
    const Row rows[] = {
        {-40, 100, 5, 0},   {0, 100, 5, 0},      {12.4, 100, 5, 0},   {12.5, 100, 5, 1},
        {37.5, 100, 5, 2},  {62.5, 100, 5, 3},   {99, 100, 5, 4},     {100, 100, 5, 4},
        {500, 100, 5, 4},   {50, 100, 2, 1},     {49.9, 100, 2, 0},   {30, 100, 1, 0},
        {0.5, 1, 3, 1},     {3, 0.99, 3, {}},    {0, 0, 3, {}},       {-1, -5, 3, {}},
        {10, nan, 3, {}},   {nan, 100, 3, {}},   {10, 100, 0, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RevisionHistoryModel::sliderIndex(row.x, row.width, row.count), row.expected)
            << "x " << row.x << " width " << row.width << " count " << row.count;
}

TEST_F(RevisionHistoryModelTest, TextsAndButtonsFollowTheSnapshotsAndTheSelection)
{
    struct Row {
        int count;
        int stepsBack;
        QString date, trigger, versions;
        bool older, newer, restore;
    };
    // Stepping back changes the date and the buttons but not the version line, whose date belongs
    // to the oldest snapshot. With three snapshots, one step back lands on Dec 15 with a neighbour
    // on both sides; two steps reach Dec 14, where the older button goes off.
    const Row rows[] = {
        {0, 0, {}, {}, QStringLiteral("0 versions"), false, false, false},
        {1, 0, QStringLiteral("Dec 14, 2026 1:35 PM"), QStringLiteral("(save)"),
         QStringLiteral("1 version · oldest: Dec 14, 2026"), false, false, true},
        {3, 0, QStringLiteral("Dec 16, 2026 1:35 PM"), QStringLiteral("(save)"),
         QStringLiteral("3 versions · oldest: Dec 14, 2026"), true, false, true},
        {3, 1, QStringLiteral("Dec 15, 2026 1:35 PM"), QStringLiteral("(save)"),
         QStringLiteral("3 versions · oldest: Dec 14, 2026"), true, true, true},
        {3, 2, QStringLiteral("Dec 14, 2026 1:35 PM"), QStringLiteral("(save)"),
         QStringLiteral("3 versions · oldest: Dec 14, 2026"), false, true, true},
    };
    for (const Row& row : rows) {
        source.list.clear();
        addSnapshots(row.count);
        // The same model serves all rows, so load must also put the selection back on the newest
        // snapshot; otherwise the steps of the previous row would carry over into this one.
        load();
        for (int step = 0; step < row.stepsBack; ++step)
            EXPECT_TRUE(model.navigate(-1));
        EXPECT_EQ(model.formattedTimestamp(), row.date) << row.count << " " << row.stepsBack;
        EXPECT_EQ(model.triggerText(), row.trigger) << row.count;
        EXPECT_EQ(model.versionLine(), row.versions) << row.count;
        EXPECT_EQ(model.canGoOlder(), row.older) << row.count << " " << row.stepsBack;
        EXPECT_EQ(model.canGoNewer(), row.newer) << row.count << " " << row.stepsBack;
        EXPECT_EQ(model.canRestore(), row.restore) << row.count;
    }
}

TEST_F(RevisionHistoryModelTest, TriggersAndFarDatesShowAsStored)
{
    source.add(QStringLiteral("x"), -3.0e10, QStringLiteral("(odd) trigger · ✓"), QStringLiteral("t"));
    // 9.0e11 seconds are about 28,520 years, which added to 2001 lands in the year 30520. The
    // empty trigger still gets its parentheses, and the odd one in the first snapshot keeps its
    // own inside the added pair.
    source.add(QStringLiteral("y"), 9.0e11, QString(), QStringLiteral("t"));
    load();
    EXPECT_EQ(model.triggerText(), QStringLiteral("()"));
    EXPECT_TRUE(model.formattedTimestamp().contains(QStringLiteral("30520"))) << model.formattedTimestamp().toStdString();
    EXPECT_TRUE(model.navigate(-1));
    EXPECT_EQ(model.triggerText(), QStringLiteral("((odd) trigger · ✓)"));
    EXPECT_TRUE(model.versionLine().startsWith(QStringLiteral("2 versions · oldest: "))) << model.versionLine().toStdString();
}

TEST_F(RevisionHistoryModelTest, NavigateStopsAtBothEnds)
{
    addSnapshots(3);
    load();
    EXPECT_EQ(model.currentIndex(), 2) << "the newest first";
    EXPECT_EQ(model.previewText(), QStringLiteral("text c"));
    EXPECT_FALSE(model.navigate(1));
    EXPECT_EQ(model.currentIndex(), 2);
    EXPECT_TRUE(model.navigate(-1));
    EXPECT_TRUE(model.navigate(-1));
    EXPECT_EQ(model.previewText(), QStringLiteral("text a"));
    // The count is taken after the steps that do read, so the refused step and the repeated select
    // below can be checked for causing no further read.
    const int reads = source.contentReads;
    EXPECT_FALSE(model.navigate(-1));
    EXPECT_EQ(model.currentIndex(), 0);
    EXPECT_EQ(source.contentReads, reads) << "no step, no reload";
    EXPECT_FALSE(model.select(0)) << "the same index reloads nothing";
    EXPECT_EQ(source.contentReads, reads);
}

TEST_F(RevisionHistoryModelTest, AnUnreadableSnapshotKeepsThePreviewAndEachModeChangeRecomputes)
{
    addSnapshots(2);
    // 1e6 seconds are about 11.6 days, later than "b" at one day, so the unreadable snapshot is
    // the newest and the one load selects. That leaves no earlier preview to fall back on, hence
    // the empty text.
    source.add(QStringLiteral("gone"), firstTimestamp + 1e6, QStringLiteral("save"), std::nullopt);
    load();
    EXPECT_EQ(model.previewText(), QString()) << "nothing read yet";
    EXPECT_TRUE(model.select(1));
    EXPECT_EQ(model.previewText(), QStringLiteral("text b"));
    EXPECT_TRUE(model.select(2));
    EXPECT_EQ(model.previewText(), QStringLiteral("text b")) << "the unreadable snapshot keeps the last preview";
    // Turning the diff on computes it and turning it off does not, so on, off, on makes two. A
    // cached diff would leave the count at one.
    model.setShowDiff(true);
    model.setShowDiff(false);
    model.setShowDiff(true);
    EXPECT_EQ(source.diffs, 2);
    EXPECT_EQ(model.diffLines(), (QList<DiffLine>{{DiffLine::Kind::added, QString()}}));
}

TEST_F(RevisionHistoryModelTest, WithoutASelectedNoteThereIsNothingToShowOrRestore)
{
    addSnapshots(2);
    // Cleared before load, because load is where the model takes the selected note. The store
    // still has two snapshots, so the empty list comes from the missing selection. Restore then
    // reports nothing rather than failed, and shows no toast.
    notes.selected.reset();
    load();
    EXPECT_TRUE(model.snapshots().isEmpty());
    EXPECT_EQ(model.restore(), RevisionHistoryModel::RestoreOutcome::nothing);
    EXPECT_TRUE(source.log.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(RevisionHistoryModelTest, RestoreRunsItsStepsInOrderOrStopsAtTheFirstFault)
{
    using Outcome = RevisionHistoryModel::RestoreOutcome;
    const QString path = shownNote.toLocalFile();
    const QString capture = QStringLiteral("capture ") + path + QStringLiteral(" preRestore: ");
    const QString restore = QStringLiteral("restore b over ") + path;
    const QString failed = QStringLiteral("warning: Restore failed");
    struct Row {
        const char* name;
        std::function<void(ScriptedSnapshots&, ScriptedNotes&)> setUp;
        Outcome outcome;
        QStringList noteCalls, storeCalls, toasts;
    };
    // The order for the open note is flush, capture of the current text, restore, reload. A flush
    // that is not clean stops before the store is touched; a failed write comes after the capture,
    // so the capture stays in the log but the reload is left out. When the note is no longer the
    // selected one, its text comes from its file and neither flush nor reload is called, since
    // they would act on a different note.
    const QList<Row> rows{
        {"open note", [](auto&, auto&) {}, Outcome::restored, {"flush", "reload"}, {capture + "typed", restore},
         {"Restored to Dec 15, 2026 1:35 PM"}},
        {"save fails", [](auto&, ScriptedNotes& n) { n.flush = FlushResult::failed; }, Outcome::failed, {"flush"}, {},
         {failed}},
        {"conflict pending", [](auto&, ScriptedNotes& n) { n.flush = FlushResult::conflictPending; }, Outcome::failed,
         {"flush"}, {}, {failed}},
        {"write fails", [](ScriptedSnapshots& s, auto&) { s.restoreError = RevisionStoreError{}; }, Outcome::failed,
         {"flush"}, {capture + "typed", restore}, {failed}},
        {"another note selected", [](auto&, ScriptedNotes& n) { n.selected = otherNote; }, Outcome::restored, {},
         {capture + "on disk", restore}, {"Restored to Dec 15, 2026 1:35 PM"}},
        {"nothing selected", [](auto&, ScriptedNotes& n) { n.selected.reset(); }, Outcome::restored, {},
         {capture + "on disk", restore}, {"Restored to Dec 15, 2026 1:35 PM"}},
        {"open but unreadable", [](auto&, ScriptedNotes& n) { n.readOnly = true; n.files.remove(shownNote); },
         Outcome::failed, {"flush"}, {}, {failed}},
        {"elsewhere and unreadable",
         [](auto&, ScriptedNotes& n) { n.selected = otherNote; n.files.remove(shownNote); }, Outcome::failed, {}, {},
         {failed}},
    };
    for (const Row& row : rows) {
        // Assigning fresh values keeps the same objects, so the model goes on talking to them
        // while logs, errors and selection from the previous row are gone.
        source = ScriptedSnapshots();
        notes = ScriptedNotes();
        toasts.clear();
        addSnapshots(3);
        load();
        model.navigate(-1);
        // Runs after load and the step back: the model has already fixed its note and snapshot
        // "b", so a changed selection must not change what is restored. Set earlier, the selection
        // of the other note would leave the model without snapshots.
        row.setUp(source, notes);
        EXPECT_EQ(model.restore(), row.outcome) << row.name;
        EXPECT_EQ(notes.log, row.noteCalls) << row.name;
        EXPECT_EQ(source.log, row.storeCalls) << row.name;
        EXPECT_EQ(toasts, row.toasts) << row.name;
    }
}

} // namespace
