/*
 * Drives the history preferences tab through its own widgets and checks what reaches the
 * preferences, the history store and the recorded dialogs. The fixture opens the tab over a spare
 * store and gathers each size the tab reports, so a test can wait for the first measurement and
 * then for the one that follows a reset. Stored paths and back ends are set before the tab opens,
 * or while it is open to see it follow. Most tests use no back end or a fake that refuses to
 * reset; the last one records into and resets a real Git back end.
 */
#include "MirelNotes/Preferences/HistoryTab.h"

#include "PreferencesFilesFixture.h"

#include "MirelNotes/Preferences/ByteCountText.h"
#include "MirelNotes/Preferences/SettingPopUp.h"
#include "MirelNotes/Preferences/SettingStepper.h"
#include "MirelNotes/Preferences/SwitchRow.h"
#include "MirelNotes/Ui/ToggleSwitch.h"
#include "MirelNotesCore/History/GitNoteHistoryBackend.h"
#include "Support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The ASSERT returns only from this helper, so after a failed open the calling test still runs on,
// marked as failed.
void writeHistoryTestFile(const QString& path, const QByteArray& bytes)
{
    // The destructor flushes and closes the file, so the bytes are on disk once the helper
    // returns.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The helpers reach the tab through `tab`, which is null until open() has run, so each test calls
// open() before menu(), commit() or measurement().
class HistoryTabTest : public PreferencesFilesTest {
protected:
    HistoryTabTest()
        : PreferencesFilesTest(QStringLiteral("preferences.historyTab"))
    {
    }

    // Whatever the tab must find at its start, such as a stored path or a back end, is set before
    // this call.
    HistoryTab& open()
    {
        tab = new HistoryTab(spareContext(), recorded.dialogs());
        // Connected before the tab is placed, so no size reported from then on is missed. The tab
        // is also the context object, so the connection ends with it.
        QObject::connect(tab, &HistoryTab::diskUsageShown, tab, [this](qint64 bytes) { measured.append(bytes); });
        place(tab);
        return *tab;
    }
    // Finds a menu by its accessible name, which must therefore equal the title the user reads.
    QComboBox& menu(const QString& title) const
    {
        for (QComboBox* combo : tab->findChildren<QComboBox*>()) {
            if (combo->accessibleName() == title)
                return *combo;
        }
        // A miss is recorded as a failure, and the first menu found stands in so that there is
        // something to return.
        ADD_FAILURE() << "no menu " << title.toStdString();
        return *tab->findChild<QComboBox*>();
    }
    static QStringList itemsOf(const QComboBox& combo)
    {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items.append(combo.itemText(i));
        return items;
    }
    // Replaces the field's text by key presses and commits it with Return, the way a user does.
    void commit(const QString& text) const
    {
        QLineEdit& field = tab->locationField();
        field.selectAll();
        // Backspace removes the selected text first, so the field ends up holding exactly `text`,
        // even when that is empty.
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClicks(&field, text);
        QTest::keyClick(&field, Qt::Key_Return);
    }
    // The size the tab showed for its measurement number `count` (from 1),
    // once it arrived.
    qint64 measurement(qsizetype count) const
    {
        // qWaitFor keeps the event loop turning, without which a result sent from another thread
        // could not be delivered here.
        EXPECT_TRUE(QTest::qWaitFor([&] { return measured.size() >= count; }, 10'000));
        // With two sizes in the list, measurement(2) reads index 1. After a timeout the answer is
        // -1, a size no back end here has, instead of a read past the end.
        return measured.size() >= count ? measured.at(count - 1) : -1;
    }

    // Set by open().
    HistoryTab* tab = nullptr;
    // Sizes in the order they arrived; tests rely on that order to tell the size before a reset
    // from the one after.
    QList<qint64> measured;
};

// The text is compared and stored exactly, without trimming or tidying. A slash after the default
// makes it a different path, which is stored; a trailing space is part of the path, while a
// leading space makes the path relative, so it is refused. "~" is not expanded and counts as
// relative too.
TEST(HistoryTabLocation, TheCommitRule)
{
    // The rule takes the default as an argument, so any absolute path serves and no tab is needed.
    const QString fallback = QStringLiteral("/home/u/.local/share/MirelNotes/NoteHistory");
    struct {
        QString text;
        HistoryTab::LocationCommit result;
    } const cases[] = {
        {fallback, HistoryTab::LocationCommit::clear},
        {QString(), HistoryTab::LocationCommit::clear},
        {QStringLiteral("/srv/history"), HistoryTab::LocationCommit::store},
        {QStringLiteral("/srv/history "), HistoryTab::LocationCommit::store},
        {fallback + QStringLiteral("/"), HistoryTab::LocationCommit::store},
        {QStringLiteral("history"), HistoryTab::LocationCommit::refuse},
        {QStringLiteral("./history"), HistoryTab::LocationCommit::refuse},
        {QStringLiteral(" /srv/history"), HistoryTab::LocationCommit::refuse},
        {QStringLiteral("~/history"), HistoryTab::LocationCommit::refuse},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistoryTab::locationCommit(c.text, fallback), c.result) << c.text.toStdString();
}

// The tab is already open when the back end changes, so each step also shows that the status
// follows the store without reopening.
TEST_F(HistoryTabTest, TheBackEndStatusNamesEachCase)
{
    open();
    EXPECT_EQ(tab->backendStatus().text(), QStringLiteral("None configured"));
    EXPECT_FALSE(tab->backendHint().isVisible());
    EXPECT_EQ(tab->storageSize().text(), QStringLiteral("—"));

    // The first argument is the availability the fake reports. Only this state, a back end that
    // exists but cannot run, brings up the hint.
    spareHistory.setBackend(std::make_shared<FakeHistoryBackend>(false));
    EXPECT_EQ(tab->backendStatus().text(), QStringLiteral("Git — not available"));
    EXPECT_TRUE(tab->backendHint().isVisible());
    EXPECT_EQ(tab->backendHint().text(), QStringLiteral("Install git (apt install git)"));

    spareHistory.setBackend(std::make_shared<FakeHistoryBackend>(true));
    EXPECT_EQ(tab->backendStatus().text(), QStringLiteral("Git"));
    EXPECT_FALSE(tab->backendHint().isVisible());
}

TEST_F(HistoryTabTest, RowsAreDimmedWhileHistoryIsOff)
{
    open();
    // Pinning the count keeps the loops below from passing over an empty list; a new dimmed row
    // has to be counted here.
    ASSERT_EQ(tab->dimmedRows().size(), 5);
    for (QWidget* row : tab->dimmedRows())
        EXPECT_TRUE(row->isEnabled());
    ToggleSwitch& enable = tab->findChild<SwitchRow*>()->toggle();
    QTest::mouseClick(&enable, Qt::LeftButton);
    EXPECT_FALSE(prefs->noteHistoryEnabled());
    for (QWidget* row : tab->dimmedRows())
        EXPECT_FALSE(row->isEnabled());
    // QWidget::isEnabled() is also false when an ancestor is disabled, so disabling a row is
    // enough to disable the controls in it.
    EXPECT_FALSE(menu(QStringLiteral("Auto-commit interval")).isEnabled());
    EXPECT_FALSE(tab->resetAllButton().isEnabled());
    EXPECT_FALSE(tab->findChild<SettingStepper*>()->isEnabled());
    // The switch has to stay live, or history could not be turned on again. The location controls
    // stay usable as well.
    EXPECT_TRUE(enable.isEnabled());
    EXPECT_TRUE(tab->locationField().isEnabled());
    EXPECT_TRUE(tab->browseButton().isEnabled());
    EXPECT_TRUE(tab->showInFileManagerButton().isEnabled());
    QTest::mouseClick(&enable, Qt::LeftButton);
    EXPECT_TRUE(tab->resetAllButton().isEnabled());
}

TEST_F(HistoryTabTest, TheMenusAndTheStepperStoreTheirValues)
{
    open();
    QComboBox& interval = menu(QStringLiteral("Auto-commit interval"));
    EXPECT_EQ(itemsOf(interval), (QStringList{QStringLiteral("Every save"), QStringLiteral("1 minute"),
                                              QStringLiteral("5 minutes"), QStringLiteral("15 minutes"),
                                              QStringLiteral("Manual only")}));
    EXPECT_EQ(interval.currentIndex(), 1);
    // Seconds, with -1 for "Manual only". From "1 minute" at index 1, three presses of Down pass 5
    // minutes (300), 15 minutes (900) and the last item (-1), and each press stores at once.
    const double intervals[] = {300, 900, -1};
    for (const double expected : intervals) {
        QTest::keyClick(&interval, Qt::Key_Down);
        EXPECT_EQ(prefs->noteHistoryInterval(), expected);
    }
    // Home jumps to "Every save", which is stored as 0.
    QTest::keyClick(&interval, Qt::Key_Home);
    EXPECT_EQ(prefs->noteHistoryInterval(), 0);

    QComboBox& delay = menu(QStringLiteral("External editor delay"));
    EXPECT_EQ(itemsOf(delay), (QStringList{QStringLiteral("5 seconds"), QStringLiteral("10 seconds"),
                                           QStringLiteral("30 seconds"), QStringLiteral("1 minute"),
                                           QStringLiteral("5 minutes")}));
    // End and Home pick the last and first items, so 5 minutes is stored as 300 and 5 seconds as
    // 5.
    QTest::keyClick(&delay, Qt::Key_End);
    EXPECT_EQ(prefs->noteHistoryExternalDebounce(), 300);
    QTest::keyClick(&delay, Qt::Key_Home);
    EXPECT_EQ(prefs->noteHistoryExternalDebounce(), 5);

    SettingStepper& loads = *tab->findChild<SettingStepper*>();
    EXPECT_EQ(loads.title().text(), QStringLiteral("8"));
    // Ten clicks overrun the upper bound: from 8 the value stops at 16. There the button is
    // disabled, and click() on a disabled button does nothing.
    for (int i = 0; i < 10; ++i)
        loads.increment().click();
    EXPECT_EQ(prefs->noteHistoryMaxConcurrentLoads(), 16);
    EXPECT_FALSE(loads.increment().isEnabled());
    // Twenty clicks overrun the lower bound in the same way, from 16 down to 1.
    for (int i = 0; i < 20; ++i)
        loads.decrement().click();
    EXPECT_EQ(prefs->noteHistoryMaxConcurrentLoads(), 1);
}

TEST_F(HistoryTabTest, TheLocationFieldStoresAbsolutePathsOnlyAndTheButtonsFollow)
{
    // No stored path at all, which differs from an empty one: the field shows the default folder
    // and there is nothing to reset.
    prefs->setNoteHistoryRepoPath(std::nullopt);
    open();
    const QString fallback = HistoryTab::defaultRepoPath();
    EXPECT_EQ(tab->locationField().text(), fallback);
    EXPECT_FALSE(tab->resetLocationButton().isEnabled());

    commit(QStringLiteral("/srv/notes history "));
    EXPECT_EQ(prefs->noteHistoryRepoPath(), std::optional<QString>(QStringLiteral("/srv/notes history ")))
        << "stored exactly as typed";
    EXPECT_TRUE(tab->resetLocationButton().isEnabled());

    // The refused text must leave the path stored just before, not clear it.
    commit(QStringLiteral("relative/folder"));
    EXPECT_EQ(prefs->noteHistoryRepoPath(), std::optional<QString>(QStringLiteral("/srv/notes history ")))
        << "a relative path is refused";
    EXPECT_TRUE(tab->locationField().property("refused").toBool());
    EXPECT_FALSE(tab->locationField().toolTip().isEmpty());
    // One typed character is enough; no commit is needed to remove the mark.
    QTest::keyClick(&tab->locationField(), Qt::Key_X);
    EXPECT_FALSE(tab->locationField().property("refused").toBool()) << "editing clears the mark";

    // Storing the default as a path would pin it, so typing it returns the setting to "none" and
    // disables the reset button again.
    commit(fallback);
    EXPECT_FALSE(prefs->noteHistoryRepoPath().has_value()) << "the default text clears the setting";
    EXPECT_FALSE(tab->resetLocationButton().isEnabled());

    commit(QStringLiteral("/srv/elsewhere"));
    QTest::mouseClick(&tab->resetLocationButton(), Qt::LeftButton);
    EXPECT_FALSE(prefs->noteHistoryRepoPath().has_value());
    EXPECT_EQ(tab->locationField().text(), fallback);

    // A real folder, since the reveal further down works only on one that exists.
    TempVault chosen;
    recorded.chosenFolder = chosen.root();
    QTest::mouseClick(&tab->browseButton(), Qt::LeftButton);
    EXPECT_EQ(recorded.chooserLabels, QStringList{QStringLiteral("Select Repository Folder")});
    EXPECT_EQ(prefs->noteHistoryRepoPath(), std::optional<QString>(chosen.root()));
    EXPECT_EQ(tab->locationField().text(), chosen.root());
    // An empty optional is how the recorded chooser answers when the user cancels.
    recorded.chosenFolder = std::nullopt;
    QTest::mouseClick(&tab->browseButton(), Qt::LeftButton);
    EXPECT_EQ(prefs->noteHistoryRepoPath(), std::optional<QString>(chosen.root())) << "cancelled: unchanged";

    QTest::mouseClick(&tab->showInFileManagerButton(), Qt::LeftButton);
    ASSERT_TRUE(QDir().mkpath(fallback)) << "a file manager is asked only for what exists";
    // Set while the tab is open, so the button must use the path stored at the moment of the click
    // and not an earlier one.
    prefs->setNoteHistoryRepoPath(QString());
    QTest::mouseClick(&tab->showInFileManagerButton(), Qt::LeftButton);
    // One request for each of the two clicks; the asserted count keeps the at() calls below in
    // range.
    ASSERT_EQ(recorded.revealer.requests.size(), 2);
    EXPECT_EQ(recorded.revealer.requests.at(0), FileRevealer::request(QUrl::fromLocalFile(chosen.root()), FileRevealer::Target::item));
    EXPECT_EQ(recorded.revealer.requests.at(1), FileRevealer::request(QUrl::fromLocalFile(fallback), FileRevealer::Target::item))
        << "an empty stored path reveals the default folder";
}

// An empty string counts as a stored value: the field shows it instead of the default text, and
// the reset button is enabled because there is something to clear.
TEST_F(HistoryTabTest, AnEmptyStoredLocationShowsEmptyAndCanBeReset)
{
    prefs->setNoteHistoryRepoPath(QString());
    open();
    EXPECT_TRUE(tab->locationField().text().isEmpty());
    EXPECT_TRUE(tab->resetLocationButton().isEnabled());
    QTest::mouseClick(&tab->resetLocationButton(), Qt::LeftButton);
    EXPECT_FALSE(prefs->noteHistoryRepoPath().has_value());
}

TEST_F(HistoryTabTest, TheSizeIsMeasuredOffTheGuiThreadWhenShown)
{
    const auto backend = std::make_shared<FakeHistoryBackend>(true, 2'345'678);
    spareHistory.setBackend(backend);
    open();
    // Waiting here also ensures that the fake has noted its thread before the checks below read
    // it.
    EXPECT_EQ(measurement(1), 2'345'678);
    // Units are decimal: 2,345,678 / 1,000,000 is 2.35, cut to 2.3 here, while a division by 1024
    // * 1024 would give 2.2.
    EXPECT_EQ(tab->storageSize().text(), QStringLiteral("2.3 MB"));
    // Checked first, because a null thread would also differ from the current one and let the next
    // check pass without any measurement.
    EXPECT_NE(backend->measuredOn.load(), nullptr);
    EXPECT_NE(backend->measuredOn.load(), QThread::currentThread());
}

TEST_F(HistoryTabTest, AFailingResetIsReportedAndMeasuredAgain)
{
    const auto backend = std::make_shared<FakeHistoryBackend>(true, 1500);
    spareHistory.setBackend(backend);
    open();
    // Waits out the measurement made on opening, so the one after the reset is number 2.
    measurement(1);
    // With the question declined, nothing may start.
    recorded.confirmAnswer = false;
    QTest::mouseClick(&tab->resetAllButton(), Qt::LeftButton);
    ASSERT_EQ(recorded.questions.size(), 1);
    EXPECT_EQ(recorded.questions.at(0).title, QStringLiteral("Reset all note history?"));
    EXPECT_EQ(recorded.questions.at(0).message,
              QStringLiteral("All recorded revisions will be permanently deleted. This cannot be undone."));
    EXPECT_FALSE(tab->isResetting()) << "declined";

    recorded.confirmAnswer = true;
    // Read before the click, so the check at the end counts only what the failed reset brought
    // about.
    const int before = backend->measurements;
    // The spy has to exist before the click, or a quick reset could finish unseen.
    QSignalSpy finished(tab, &HistoryTab::resetFinished);
    QTest::mouseClick(&tab->resetAllButton(), Qt::LeftButton);
    // The event loop has not turned since the click, so the tab must disable itself within the
    // click handler.
    EXPECT_FALSE(tab->isEnabled()) << "inert while the reset runs";
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_TRUE(tab->isEnabled());
    // The signal's argument is the error text, and it is empty after a successful reset.
    EXPECT_EQ(finished.at(0).at(0).toString(), QStringLiteral("fake refuses"));
    ASSERT_EQ(recorded.alerts.size(), 1);
    EXPECT_TRUE(recorded.alerts.at(0).contains(QStringLiteral("fake refuses")));
    measurement(2);
    EXPECT_GT(backend->measurements, before);
}

TEST_F(HistoryTabTest, AResetKeepsUnrelatedFilesAndTheLastHashesAndMeasuresAgain)
{
    const QString note = vault.path(QStringLiteral("a.md"));
    writeHistoryTestFile(note, "first text");
    const QList<FileTreeConfig> trees = prefs->fileTrees();
    const std::shared_ptr<GitNoteHistoryBackend> git =
        GitNoteHistoryBackend::create(history.path(), std::nullopt, standardDefaults);
    // Without a usable git the test fails here and is not skipped.
    ASSERT_TRUE(git->isAvailable()) << "needs /usr/bin/git";
    spareHistory.setBackend(git);
    ASSERT_TRUE(spareHistory.record(note, trees, QStringLiteral("first text"), true));
    // record() only queues the work, so the hash and the revisions are read after the queue has
    // drained.
    ASSERT_TRUE(spareHistory.waitForQueuedRecords(QDeadlineTimer(30'000)));
    const std::optional<QString> hash = spareHistory.lastRecordedHash(note, trees);
    ASSERT_TRUE(hash.has_value());
    ASSERT_FALSE(spareHistory.revisions(note, trees).isEmpty());
    // Lies inside the history's own folder, where a reset that removed the whole folder would take
    // it along.
    const QString unrelated = history.filePath(QStringLiteral("my-own-notes.txt"));
    writeHistoryTestFile(unrelated, "not the history's");

    // Opened only after the recording, so the first measurement includes the revision the reset
    // will delete.
    open();
    const qint64 full = measurement(1);
    EXPECT_GT(full, 0);
    QSignalSpy finished(tab, &HistoryTab::resetFinished);
    QTest::mouseClick(&tab->resetAllButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(30'000));
    EXPECT_TRUE(finished.at(0).at(0).toString().isEmpty()) << finished.at(0).at(0).toString().toStdString();
    EXPECT_TRUE(recorded.alerts.isEmpty());
    const qint64 after = measurement(2);
    EXPECT_LT(after, full) << "measured again, smaller";
    EXPECT_TRUE(QFileInfo::exists(unrelated)) << "nothing the history did not make is deleted";
    // The revisions are gone, yet the hash read before the reset must still come back from the
    // same store.
    EXPECT_TRUE(spareHistory.revisions(note, trees).isEmpty());
    EXPECT_EQ(spareHistory.lastRecordedHash(note, trees), hash) << "the last hashes survive";
    EXPECT_EQ(tab->storageSize().text(), ByteCountText::kilobytesOrMegabytes(after));
    host->resize(760, 900);
    // Lets the new size reach the layout before the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(host->grab().save(MirelTest::screenshotPath(QStringLiteral("preferences-history-offscreen"))));
}

} // namespace
