// The journal view driven as a user drives it: the sort bar's segments, a
// row's chevron, a click on a title, over a real note store and settings.
#include "PluginHostTestWorld.h"

#include "MirelNotes/PluginHost/PluginTimelineView.h"
#include "MirelNotes/PluginHost/TimelineRow.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"

#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

using TimelineModel::WithinDaySort;

// Builds timeline views over notes with chosen times. All views of one test share the same page
// state, so calling timeline() a second time stands for a re-query of the page.
class PluginTimelineViewTest : public PluginHostTestWorld {
protected:
    // A note at `relative` in the vault, written there so the store can open it.
    MarkdownDocument journalNote(const QString& relative, const QString& text, const QDateTime& modifiedAt) const
    {
        [this, &relative, &text] { writeNote(relative, text.toUtf8()); }();
        // The time is given to the document directly, so the order in a test does not depend on
        // when the file was written.
        return MarkdownDocument::fromText(vault.url(relative), text, modifiedAt);
    }

    std::unique_ptr<PluginTimelineView> timeline(const QList<MarkdownDocument>& documents)
    {
        RenderInputs inputs;
        inputs.documents = documents;
        inputs.theme = Theme::dark;
        // The view gets a pointer to the fixture's map, where its sort order and open rows are
        // kept. The map has to outlive every view made here.
        inputs.viewState = &viewState;
        auto view = std::make_unique<PluginTimelineView>(TimelineConfig{QStringLiteral("date"), QStringLiteral("week"), {}},
                                                         inputs, NodePosition{QStringLiteral("0/1"), 2}, *prefs, *store);
        // The fixed height decides how much of a long list fits, which the test of step-by-step
        // building depends on.
        view->resize(640, 600);
        view->show();
        // This only records a failure, since an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    static QStringList rowTitles(const PluginTimelineView& view)
    {
        QStringList titles;
        for (TimelineRow* row : view.rows())
            titles.append(row->title().text());
        return titles;
    }

    static QStringList labelTexts(const QWidget& widget, const QString& objectName)
    {
        QStringList texts;
        // The search goes through all descendants and also finds hidden labels, so an empty result
        // means that no such label was made at all.
        for (QLabel* label : widget.findChildren<QLabel*>(objectName))
            texts.append(label->text());
        return texts;
    }

    // Two days of two notes each, listed by the query in an order that is neither by name nor by time.
    QList<MarkdownDocument> twoBusyDays() const
    {
        // On 14 May Bravo has 09:00 and Alpha 08:00; on 13 May Charlie has 07:00 and Delta 10:00.
        // By name that gives Alpha, Bravo, Charlie, Delta, and by time, newest first, Bravo,
        // Alpha, Delta, Charlie. The two orders differ within both days, so a re-sort that missed
        // a day would be noticed.
        const QDate day(2024, 5, 14);
        return {
            journalNote(QStringLiteral("j/b.md"), QStringLiteral("# Bravo\nbody b\n"), QDateTime(day, QTime(9, 0))),
            journalNote(QStringLiteral("j/a.md"), QStringLiteral("# Alpha\nbody a\n"), QDateTime(day, QTime(8, 0))),
            journalNote(QStringLiteral("j/c.md"), QStringLiteral("# Charlie\n"), QDateTime(day.addDays(-1), QTime(7, 0))),
            journalNote(QStringLiteral("j/d.md"), QStringLiteral("# Delta\n"), QDateTime(day.addDays(-1), QTime(10, 0))),
        };
    }

    QVariantMap viewState;
};

TEST_F(PluginTimelineViewTest, TheSortBarShowsOnlyWhenADayHoldsTwoNotesAndASegmentResortsEveryDay)
{
    const QDate day(2024, 5, 14);
    // Two notes on two different days leave nothing to sort within a day, so neither the bar nor
    // an entry count appears.
    auto single = timeline({
        journalNote(QStringLiteral("s/1.md"), QStringLiteral("# One\n"), QDateTime(day, QTime(9, 0))),
        journalNote(QStringLiteral("s/2.md"), QStringLiteral("# Two\n"), QDateTime(day.addDays(-1), QTime(9, 0))),
    });
    EXPECT_FALSE(single->sortBar().isVisible());
    EXPECT_TRUE(labelTexts(*single, QStringLiteral("timelineEntries")).isEmpty());

    auto busy = timeline(twoBusyDays());
    ASSERT_TRUE(busy->sortBar().isVisible());
    // Nothing is in the page state yet, so this is the default order.
    EXPECT_TRUE(busy->sortButton(WithinDaySort::name)->isChecked());
    EXPECT_EQ(rowTitles(*busy), (QStringList{"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_TRUE(busy->grab().save(MirelTest::screenshotPath(QStringLiteral("timeline-sort-name"))));

    QTest::mouseClick(busy->sortButton(WithinDaySort::modified), Qt::LeftButton);
    EXPECT_EQ(busy->withinDaySort(), WithinDaySort::modified);
    // Both days change their inner order while the days themselves stay where they are, the later
    // one first.
    EXPECT_EQ(rowTitles(*busy), (QStringList{"Bravo", "Alpha", "Delta", "Charlie"}));
    EXPECT_TRUE(busy->sortButton(WithinDaySort::modified)->isChecked());
    EXPECT_FALSE(busy->sortButton(WithinDaySort::name)->isChecked());

    // A re-query draws a new view over the same page state: the order stays.
    auto requeried = timeline(twoBusyDays());
    EXPECT_EQ(requeried->withinDaySort(), WithinDaySort::modified);
    EXPECT_EQ(rowTitles(*requeried), (QStringList{"Bravo", "Alpha", "Delta", "Charlie"}));
}

TEST_F(PluginTimelineViewTest, DayHeadingsCountEntriesOnlyForBusyDays)
{
    QList<MarkdownDocument> notes = twoBusyDays();
    notes.append(journalNote(QStringLiteral("j/e.md"), QStringLiteral("# Echo\n"), QDateTime(QDate(2024, 5, 14), QTime(20, 0))));
    notes.append(journalNote(QStringLiteral("j/f.md"), QStringLiteral("# Foxtrot\n"), QDateTime(QDate(2024, 5, 1), QTime(20, 0))));
    auto view = timeline(notes);
    // With Echo added, 14 May holds three notes and 13 May two. Foxtrot is alone on 1 May, so that
    // day gets a heading but no count.
    EXPECT_EQ(labelTexts(*view, QStringLiteral("timelineEntries")), (QStringList{"3 entries", "2 entries"}));
    EXPECT_EQ(view->dayGroups().size(), 3);
    EXPECT_EQ(view->findChildren<QWidget*>(QStringLiteral("timelineDay")).size(), 3);
}

TEST_F(PluginTimelineViewTest, TheChevronTogglesAndTheFlagStaysWithItsPositionAfterARequery)
{
    auto view = timeline(twoBusyDays());
    // Sorted by name, Bravo is the second row of the first day.
    TimelineRow* bravo = view->rows().at(1);
    ASSERT_EQ(bravo->title().text(), QStringLiteral("Bravo"));
    ASSERT_NE(bravo->previewLabel(), nullptr);
    // The preview leaves out the heading, which the row already shows as its title.
    EXPECT_EQ(bravo->previewLabel()->text(), QStringLiteral("body b"));
    // The body view does not exist until the row is first expanded.
    EXPECT_EQ(bravo->bodyView(), nullptr);

    QTest::mouseClick(&bravo->chevron(), Qt::LeftButton);
    EXPECT_TRUE(bravo->isExpanded());
    ASSERT_NE(bravo->bodyView(), nullptr);
    EXPECT_EQ(bravo->bodyView()->toPlainText(), QStringLiteral("# Bravo\nbody b\n")) << "the whole body, headings too";
    // Visibility is asked relative to the row, so the answer does not depend on whether the row is
    // scrolled into sight.
    EXPECT_TRUE(bravo->bodyView()->isVisibleTo(bravo));
    EXPECT_FALSE(bravo->previewLabel()->isVisibleTo(bravo));
    // The pause serves only the picture; the checks above do not wait for it.
    QTest::qWait(250);
    EXPECT_TRUE(view->grab().save(MirelTest::screenshotPath(QStringLiteral("timeline-row-expanded"))));

    // The page's notes change order: the second row of the first day is now Alpha's, and it is open.
    viewState.insert(QStringLiteral("timeline-sort:0/1"), int(WithinDaySort::modified));
    // The order was written straight into the page state, under a key that ends in the position
    // "0/1" given by timeline(). The new view reads it and lists Bravo, then Alpha. The open flag
    // belongs to the second place, not to the note, so it passes from Bravo to Alpha.
    auto requeried = timeline(twoBusyDays());
    TimelineRow* second = requeried->rows().at(1);
    EXPECT_EQ(second->title().text(), QStringLiteral("Alpha"));
    EXPECT_TRUE(second->isExpanded());
    EXPECT_FALSE(requeried->rows().at(0)->isExpanded());
    QTest::mouseClick(&second->chevron(), Qt::LeftButton);
    EXPECT_FALSE(second->isExpanded());
    // A third view shows that closing the row reached the page state too, and not only the view
    // that was clicked.
    EXPECT_FALSE(timeline(twoBusyDays())->rows().at(1)->isExpanded());
}

TEST_F(PluginTimelineViewTest, ATitleClickOpensTheNoteUnderAPointingHand)
{
    auto view = timeline(twoBusyDays());
    TimelineRow* charlie = view->rows().at(2);
    ASSERT_EQ(charlie->title().text(), QStringLiteral("Charlie"));
    EXPECT_EQ(charlie->title().cursor().shape(), Qt::PointingHandCursor);
    // The click goes near the left edge, where the text begins, because the title may be wider
    // than its text.
    QTest::mouseClick(&charlie->title(), Qt::LeftButton, {}, QPoint(4, charlie->title().height() / 2));
    EXPECT_EQ(store->selectedURL(), std::optional(vault.url(QStringLiteral("j/c.md"))));
    EXPECT_TRUE(store->openTabs().contains(vault.url(QStringLiteral("j/c.md"))));
}

TEST_F(PluginTimelineViewTest, RowsShowTheirWorkspaceTagsAndMood)
{
    // Workspace 1 is rooted at the "work" folder, so the first note below lies inside it and the
    // second does not.
    prefs->setRootPath(vault.path(QStringLiteral("work")), 1);
    ASSERT_EQ(prefs->rootPath(1), std::optional(vault.path(QStringLiteral("work"))));
    const QDateTime when(QDate(2024, 5, 14), QTime(9, 30));
    auto view = timeline({
        journalNote(QStringLiteral("work/in.md"),
                    QStringLiteral("---\ndate: 2024-05-10\nmood: GREAT\ntags: [a, b, c, d]\n---\n\n# Inside\n"), when),
        journalNote(QStringLiteral("workshop/out.md"), QStringLiteral("---\nmood: 4\ntags: a, b\n---\n\n# Outside\n"),
                    when.addDays(-1)),
    });
    ASSERT_EQ(view->rows().size(), 2);
    // The note outside comes first: it has no date of its own and counts by its file time, 13 May,
    // while the other's date field puts it on 10 May, despite a file time of 14 May.
    TimelineRow* outside = view->rows().at(0);
    TimelineRow* inside = view->rows().at(1);
    EXPECT_EQ(labelTexts(*inside, QStringLiteral("timelineWorkspaceChip")), QStringList{"work"});
    // Four tags are given and three chips appear, the first three in their order.
    EXPECT_EQ(labelTexts(*inside, QStringLiteral("timelineTagChip")), (QStringList{"a", "b", "c"}));
    // The mood is written in capitals, so it is matched without regard to case.
    EXPECT_EQ(labelTexts(*inside, QStringLiteral("timelineMood")), QStringList{QString::fromUcs4(U"\U0001F60A")});
    const QLocale locale;
    // A date from the note has no time of day, so the row shows weekday and day. A row placed by
    // file time shows the time instead, 09:30 for the other note.
    EXPECT_EQ(labelTexts(*inside, QStringLiteral("timelineDate")).value(0),
              locale.toString(QDate(2024, 5, 10), QStringLiteral("ddd d")));
    // The folder "workshop" begins with "work", so comparing paths as bare text would wrongly
    // count this note in. Only a whole folder name may match.
    EXPECT_TRUE(labelTexts(*outside, QStringLiteral("timelineWorkspaceChip")).isEmpty());
    // Here the tags are one string, "a, b", and not a list, and the mood is a number. Neither kind
    // is shown.
    EXPECT_TRUE(labelTexts(*outside, QStringLiteral("timelineTagChip")).isEmpty());
    EXPECT_TRUE(labelTexts(*outside, QStringLiteral("timelineMood")).isEmpty());
    EXPECT_EQ(labelTexts(*outside, QStringLiteral("timelineDate")).value(0), QStringLiteral("09:30"));

    // The dot: the workspace's colour inside it, the active workspace's outside.
    const auto dotColor = [](TimelineRow& row) {
        // The sampled pixel has to lie inside the round dot, since its corners do not carry the
        // colour. The row must have a dot, or there is no label to read.
        return row.findChild<QLabel*>(QStringLiteral("timelineDot"))->pixmap().toImage().pixelColor(4, 4);
    };
    // accentColor(1) is that of workspace 1, and the call without an argument gives the active
    // workspace's.
    QColor workColor = QtStyleConversion::toQColor(prefs->accentColor(1));
    QColor activeColor = QtStyleConversion::toQColor(prefs->accentColor());
    workColor.setAlphaF(1);
    activeColor.setAlphaF(1);
    EXPECT_EQ(dotColor(*inside).rgb(), workColor.rgb());
    EXPECT_EQ(dotColor(*outside).rgb(), activeColor.rgb());
    EXPECT_TRUE(view->grab().save(MirelTest::screenshotPath(QStringLiteral("timeline-chips"))));
}

TEST_F(PluginTimelineViewTest, AnEmptyResultShowsNothingAtAll)
{
    auto view = timeline({});
    EXPECT_FALSE(view->sortBar().isVisible());
    EXPECT_TRUE(view->rows().isEmpty());
    // Labels may exist, but none may carry text, so not even a message about an empty result is
    // allowed.
    for (QLabel* label : view->scrollArea().widget()->findChildren<QLabel*>())
        EXPECT_TRUE(label->text().isEmpty()) << label->text().toStdString();
}

TEST_F(PluginTimelineViewTest, DaysAreBuiltAsTheListScrollsTowardsThem)
{
    QList<MarkdownDocument> notes;
    const QDate first(2024, 1, 1);
    // Sixty notes, one a day, run from 1 January to 29 February 2024. They are not written to disk
    // because no note is opened here.
    for (int i = 0; i < 60; ++i)
        notes.append(MarkdownDocument::fromText(vault.url(QStringLiteral("many/%1.md").arg(i)),
                                                QStringLiteral("# Day %1\n").arg(i), QDateTime(first.addDays(i), QTime(9, 0))));
    auto view = timeline(notes);
    MirelTest::settle();
    const qsizetype before = view->builtDays();
    // Some days must still be missing at the start, though at least one batch is there. Otherwise
    // the scrolling below would prove nothing.
    EXPECT_LT(before, 60);
    EXPECT_GE(before, PluginTimelineView::dayBatch);
    // The limit of 100 steps lets the test fail instead of running forever when scrolling stops
    // adding days.
    for (int step = 0; step < 100 && view->builtDays() < 60; ++step) {
        QScrollBar* bar = view->scrollArea().verticalScrollBar();
        // The maximum is read anew in each step because the list grows as days are added. Going to
        // the end again asks for the next ones.
        bar->setValue(bar->maximum());
        MirelTest::settle();
    }
    EXPECT_EQ(view->builtDays(), 60);
    EXPECT_EQ(view->rows().size(), 60);
}

TEST_F(PluginTimelineViewTest, OddNotesAreDrawnWithoutHarm)
{
    const QDateTime when(QDate(2024, 5, 14), QTime(9, 30));
    // The sentence has 45 characters, so 25000 repeats make a single line of 1,125,000.
    const QString huge = QStringLiteral("# Huge\n") + QStringLiteral("A long line of the journal, again and again. ").repeated(25000);
    // The second note gives a map for the date, a list for the mood and a map for the tags. The
    // third has no text and an invalid time, yet must still get its row.
    auto view = timeline({
        MarkdownDocument::fromText(vault.url(QStringLiteral("odd/huge.md")), huge, when),
        MarkdownDocument::fromText(vault.url(QStringLiteral("odd/script.md")),
                                   QStringLiteral("---\ndate: {a: 1}\nmood: [great]\ntags: {x: y}\n---\n\n# \u65E5\u8A18 \u0645\u0630\u0643\u0631\u0627\u062A\n"),
                                   when),
        MarkdownDocument::fromText(vault.url(QStringLiteral("odd/empty.md")), QString(), QDateTime()),
    });
    ASSERT_EQ(view->rows().size(), 3);
    TimelineRow* hugeRow = nullptr;
    // The row is searched by title because the test makes no claim about the order of these notes.
    for (TimelineRow* row : view->rows())
        if (row->title().text() == QStringLiteral("Huge"))
            hugeRow = row;
    ASSERT_NE(hugeRow, nullptr);
    // The preview is cut at exactly its limit, while the expanded body further down holds the
    // complete text.
    EXPECT_EQ(hugeRow->previewLabel()->text().size(), TimelineModel::previewLength);
    QTest::mouseClick(&hugeRow->chevron(), Qt::LeftButton);
    ASSERT_NE(hugeRow->bodyView(), nullptr);
    EXPECT_EQ(hugeRow->bodyView()->toPlainText(), huge);
    // A long body scrolls inside its row, which stops at its bound.
    QPlainTextEdit* body = hugeRow->bodyView();
    // The height may reach its bound only after some time, so it is polled for up to three
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([body] { return body->height() == TimelineRow::bodyMaxHeight; }, 3000))
        << "height " << body->height();
    // A scroll range above zero shows that the rest of the text is reachable inside the bounded
    // body.
    EXPECT_GT(body->verticalScrollBar()->maximum(), 0);

    // A date, a mood and tags of unexpected kinds: grouped by the file's time, no chips, no mood.
    const QString scriptTitle = QStringLiteral("\u65E5\u8A18 \u0645\u0630\u0643\u0631\u0627\u062A");
    TimelineRow* script = nullptr;
    for (TimelineRow* row : view->rows())
        if (row->title().text() == scriptTitle)
            script = row;
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->findChildren<QLabel*>(QStringLiteral("timelineTagChip")).isEmpty());
    EXPECT_TRUE(script->findChildren<QLabel*>(QStringLiteral("timelineMood")).isEmpty());
    EXPECT_EQ(view->dayGroups().front().dateStr, QStringLiteral("2024-05-14"));
    // The unreadable date makes this note fall back to its file time, 14 May, which it shares with
    // the huge one. That makes two in the first group, so the empty note without a valid time is
    // not among them.
    EXPECT_EQ(view->dayGroups().front().docs.size(), 2);
}

} // namespace
