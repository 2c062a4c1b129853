// The daily-notes page end to end: the real host, action runner, database
// and journal over a temporary vault, driven by its two buttons.
#include "PluginHostTestWorld.h"

#include "MirelNotes/PluginHost/PluginHostView.h"
#include "MirelNotes/PluginHost/PluginTimelineView.h"

#include "MirelNotesCore/Plugins/BuiltinPlugins.h"
#include "MirelNotesCore/Plugins/PluginHostModel.h"
#include "MirelNotesCore/Plugins/PluginWriteBudget.h"

#include "Support/TestEnvironment.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

namespace {

class DailyNotesPageTest : public PluginHostTestWorld {
protected:
    std::unique_ptr<PluginHostView> dailyNotesPage()
    {
        auto view = std::make_unique<PluginHostView>(BuiltinPlugins::dailyNotes(), pageContext(),
                                                     std::make_shared<PluginWriteBudget>());
        view->resize(760, 560);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    // The page is built again after each re-query: the button is looked up afresh.
    static void press(const PluginHostView& view, const QString& label)
    {
        for (QPushButton* button : view.page()->findChildren<QPushButton*>())
            if (button->text() == label) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << label.toStdString();
    }

    static PluginTimelineView* journal(const PluginHostView& view)
    {
        return view.page() ? view.page()->findChild<PluginTimelineView*>() : nullptr;
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Where the page's scope puts new notes: its folder, else the database's first root (the vault).
    QString dailyFolder(const PluginHostView& view) const
    {
        return view.model().scopeFolder().value_or(vault.root()) + QStringLiteral("/daily");
    }

    QStringList dailyFiles(const PluginHostView& view) const
    {
        return QDir(dailyFolder(view)).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    }
};

TEST_F(DailyNotesPageTest, TodaysNoteAndNewEntryWriteDayNotesThatShowUnderToday)
{
    auto view = dailyNotesPage();
    ASSERT_NE(journal(*view), nullptr) << "the layout's timeline node is drawn by the journal";
    EXPECT_TRUE(journal(*view)->rows().isEmpty());

    const QDate today = QDate::currentDate();
    const QString dayName = today.toString(Qt::ISODate) + QStringLiteral(".md");
    const QString dayPath = dailyFolder(*view) + u'/' + dayName;
    // The heading's date is written in English whatever the user's locale.
    const QString spelledDay = QLocale(QLocale::English, QLocale::UnitedStates).toString(today, QStringLiteral("MMMM d, yyyy"));

    press(*view, QStringLiteral("Today's Note"));
    ASSERT_EQ(dailyFiles(*view), QStringList{dayName});
    const QByteArray written = bytesOf(dayPath);
    const MarkdownDocument dayNote = MarkdownDocument::fromText(QUrl::fromLocalFile(dayPath), QString::fromUtf8(written), {});
    EXPECT_EQ(dayNote.frontMatter.value(QStringLiteral("type")), FrontMatterValue::fromString(QStringLiteral("daily")));
    EXPECT_EQ(dayNote.frontMatter.value(QStringLiteral("date")), FrontMatterValue::fromDate(today.startOfDay()))
        << "the rendered date is read back as a date";
    EXPECT_EQ(dayNote.frontMatter.value(QStringLiteral("tags")), FrontMatterValue::fromArray({}));
    EXPECT_EQ(dayNote.frontMatter.size(), 3);
    EXPECT_EQ(dayNote.body.text().trimmed(), QStringLiteral("# ") + spelledDay);
    EXPECT_EQ(store->selectedURL(), std::optional(QUrl::fromLocalFile(dayPath)));

    // The same day again: the note is opened, not rewritten.
    store->tabs().closeAllTabs();
    press(*view, QStringLiteral("Today's Note"));
    EXPECT_EQ(bytesOf(dayPath), written);
    EXPECT_EQ(dailyFiles(*view), QStringList{dayName});
    EXPECT_EQ(store->selectedURL(), std::optional(QUrl::fromLocalFile(dayPath)));

    press(*view, QStringLiteral("New Entry"));
    QStringList files = dailyFiles(*view);
    ASSERT_EQ(files.size(), 2);
    ASSERT_TRUE(files.removeOne(dayName));
    static const QRegularExpression entryName(QStringLiteral("^%1-[0-9]{6}\\.md$").arg(today.toString(Qt::ISODate)));
    EXPECT_TRUE(entryName.match(files.front()).hasMatch()) << files.front().toStdString();
    const QString entryPath = dailyFolder(*view) + u'/' + files.front();
    const MarkdownDocument entry =
        MarkdownDocument::fromText(QUrl::fromLocalFile(entryPath), QString::fromUtf8(bytesOf(entryPath)), {});
    EXPECT_TRUE(entry.body.text().startsWith(QStringLiteral("# ") + spelledDay + QStringLiteral(" \u2014 ")))
        << entry.body.text().toStdString();
    EXPECT_EQ(entry.frontMatter.value(QStringLiteral("date")), FrontMatterValue::fromDate(today.startOfDay()));
    EXPECT_EQ(store->selectedURL(), std::optional(QUrl::fromLocalFile(entryPath)));

    // After the page's debounce the journal holds both, under "Today".
    const auto bothToday = [&] {
        const PluginTimelineView* shown = journal(*view);
        return shown && shown->dayGroups().size() == 1 && shown->dayGroups().front().docs.size() == 2;
    };
    ASSERT_TRUE(QTest::qWaitFor(bothToday, 5000));
    PluginTimelineView& shown = *journal(*view);
    EXPECT_EQ(shown.dayGroups().front().dateStr, today.toString(Qt::ISODate));
    const QLabel* dayLabel = shown.findChild<QLabel*>(QStringLiteral("timelineDayLabel"));
    ASSERT_NE(dayLabel, nullptr);
    EXPECT_EQ(dayLabel->text(), QStringLiteral("Today"));
    const QLabel* entries = shown.findChild<QLabel*>(QStringLiteral("timelineEntries"));
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->text(), QStringLiteral("2 entries"));
    EXPECT_EQ(view->model().queryResult()->documents.size(), 2);
    EXPECT_TRUE(view->grab().save(MirelTest::screenshotPath(QStringLiteral("daily-notes-page-today"))));
}

// Before the vault's first index is published the journal has read nothing:
// under the page's own title row and buttons a spinner stands in its place,
// and the days come with the index; a vault without day notes then shows
// the empty journal.
TEST_F(DailyNotesPageTest, WhileTheFirstIndexIsBuiltTheJournalWaitsUnderTheTitleRow)
{
    for (const int dayNotes : {1, 0}) {
        SCOPED_TRACE(dayNotes);
        if (dayNotes > 0)
            writeNote(QStringLiteral("daily/2026-01-02.md"), "---\ntype: daily\ndate: 2026-01-02\n---\n\n# January 2\n");
        else
            ASSERT_TRUE(QFile::remove(vault.path(QStringLiteral("daily/2026-01-02.md"))));
        indexAfresh();
        PluginHostView view(BuiltinPlugins::dailyNotes(), pageContext(), std::make_shared<PluginWriteBudget>());
        view.resize(760, 560);
        view.show(); // builds the page at once, before the index can land
        ASSERT_NE(journal(view), nullptr);
        const auto waiting = [&] { return view.page()->findChild<QWidget*>(QStringLiteral("pluginTimelineIndexing")); };
        ASSERT_NE(waiting(), nullptr) << "a spinner while the index is built";
        EXPECT_TRUE(waiting()->isVisible());
        EXPECT_FALSE(journal(view)->scrollArea().isVisible()) << "no empty journal";
        const auto buttons = view.page()->findChildren<QPushButton*>();
        EXPECT_EQ(buttons.size(), 2) << "Today's Note and New Entry stay at hand";
        if (dayNotes > 0)
            view.grab().save(MirelTest::screenshotPath(QStringLiteral("daily-notes-page-indexing")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !waiting(); }, 20000)) << "the journal comes with the index";
        ASSERT_NE(journal(view), nullptr);
        EXPECT_EQ(journal(view)->dayGroups().size(), dayNotes);
        EXPECT_TRUE(journal(view)->scrollArea().isVisible());
    }
}

} // namespace
