#include "MirelNotes/Preferences/VaultTab.h"

#include "PreferencesFilesFixture.h"

#include "MirelNotes/Preferences/SettingRadioGroup.h"
#include "MirelNotes/Preferences/SettingStepper.h"
#include "MirelNotes/Preferences/SwitchRow.h"
#include "MirelNotes/Ui/ToggleSwitch.h"
#include "MirelNotes/Preferences/VaultTreeRow.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/History/GitNoteHistoryBackend.h"
#include "MirelNotesCore/Navigator/NavigatorSettingKeys.h"
#include "MirelNotesCore/Platform/AppPaths.h"
#include "Support/TestEnvironment.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace {

const QString vaultTestTreeSlug = QStringLiteral("notes");

class VaultTabTest : public PreferencesFilesTest {
protected:
    VaultTabTest()
        : PreferencesFilesTest(QStringLiteral("preferences.vaultTab"))
    {
    }

    void SetUp() override
    {
        PreferencesFilesTest::SetUp();
        for (const QString& key : {NavigatorSettingKeys::layoutHorizontal.key, NavigatorSettingKeys::previewRawMode.key,
                                   NavigatorSettingKeys::splitWidth.key, NavigatorSettingKeys::autosavedFrame})
            standardDefaults->remove(key);
        FileTreeConfig tree = FileTreeConfig::make(QUuid::createUuid(), vault.root(), std::nullopt, false, true);
        tree.slug = vaultTestTreeSlug;
        prefs->setFileTrees({tree});
    }

    // With the store, the tree's repository exists from the start, as after
    // its first recording.
    VaultTab& open(bool withStore)
    {
        if (withStore) {
            makeStore(1);
            std::dynamic_pointer_cast<GitNoteHistoryBackend>(store->historyStore().backend())
                ->ensureWorkspaceRepos(prefs->fileTrees());
        }
        tab = &place(new VaultTab(withStore ? storeContext() : spareContext(), recorded.dialogs()));
        return *tab;
    }

    SwitchRow& switchRow(const QString& title) const
    {
        for (SwitchRow* row : tab->findChildren<SwitchRow*>()) {
            if (row->title().text() == title)
                return *row;
        }
        ADD_FAILURE() << "no switch " << title.toStdString();
        return *tab->findChild<SwitchRow*>();
    }
    QRadioButton& radio(const QString& text) const
    {
        for (QRadioButton* button : tab->findChildren<QRadioButton*>()) {
            if (button->text() == text)
                return *button;
        }
        ADD_FAILURE() << "no radio button " << text.toStdString();
        return *tab->findChild<QRadioButton*>();
    }
    QPushButton& pushButton(const QString& text) const
    {
        for (QPushButton* button : tab->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return *button;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return *tab->findChild<QPushButton*>();
    }
    VaultTreeRow& onlyRow() const
    {
        const QList<VaultTreeRow*> rows = tab->treeRows();
        EXPECT_EQ(rows.size(), 1);
        return *rows.constFirst();
    }
    // Where a user clicks a radio button or a checkbox: on its label, not in
    // the empty width the layout gives it.
    static void clickLabel(QAbstractButton& button)
    {
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, button.height() / 2));
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    VaultTab* tab = nullptr;
};

struct VaultStoredTextCase {
    QVariant stored;
    const char* text;
};

TEST(VaultTabTexts, SplitWidthShowsTheWholePartOr280)
{
    const VaultStoredTextCase cases[] = {
        {QVariant(), "280 px"},
        {QVariant(280.0), "280 px"},
        {QVariant(280.9), "280 px"},
        {QVariant(qint64(612)), "612 px"},
        {QVariant(-3.7), "-3 px"},
        {QVariant(QStringLiteral("500")), "280 px"},
        {QVariant(true), "280 px"},
        {QVariant(std::nan("")), "—"},
        {QVariant(std::numeric_limits<double>::infinity()), "—"},
        {QVariant(1e300), "—"},
        {QVariant(9.2e18), "9200000000000000000 px"},
    };
    for (const VaultStoredTextCase& c : cases)
        EXPECT_EQ(VaultTab::splitWidthText(c.stored), QString::fromUtf8(c.text)) << c.stored.toString().toStdString();
}

TEST(VaultTabTexts, WindowSizeReadsTheThirdAndFourthNumbers)
{
    const VaultStoredTextCase cases[] = {
        {QVariant(), "—"},
        {QVariant(qint64(800)), "—"},
        {QVariant(QStringLiteral("10 20 800 600 0 0 1440 900")), "800 × 600"},
        {QVariant(QStringLiteral("a 10 20 800 600")), "800 × 600"},
        {QVariant(QStringLiteral("  10   20 800.9  600.2 ")), "800 × 600"},
        {QVariant(QStringLiteral("10 20 800")), "—"},
        {QVariant(QStringLiteral("")), "—"},
        {QVariant(QStringLiteral("x y w h")), "—"},
        {QVariant(QStringLiteral("10 20 inf 600")), "—"},
        {QVariant(QStringLiteral("10 20 800 nan")), "—"},
        {QVariant(QStringLiteral("10 20 1e300 600")), "—"},
        {QVariant(QStringLiteral("10\t20 800 600")), "—"},
    };
    for (const VaultStoredTextCase& c : cases)
        EXPECT_EQ(VaultTab::windowSizeText(c.stored), QString::fromUtf8(c.text)) << c.stored.toString().toStdString();
}

TEST(VaultTabTexts, RepoPathLiesUnderTheGitStorageElseTheDefaultFolderOfTheMode)
{
    QTemporaryDir storage;
    const std::shared_ptr<GitNoteHistoryBackend> git =
        GitNoteHistoryBackend::create(storage.path(), std::nullopt, UserDefaults::standard(MirelTest::settings()));
    const FakeHistoryBackend other(true);
    FileTreeConfig tree;
    tree.slug = QStringLiteral("k3x9ab-notes");
    const QString data = AppPaths::applicationDataFolder(false);
    const QString devData = AppPaths::applicationDataFolder(true);
    EXPECT_TRUE(devData.endsWith(QStringLiteral("/MirelNotes-Dev")));
    struct {
        const NoteHistoryBackend* backend;
        bool dev;
        QString path;
    } const cases[] = {
        {git.get(), false, storage.path() + QStringLiteral("/workspaces/k3x9ab-notes")},
        {git.get(), true, storage.path() + QStringLiteral("/workspaces/k3x9ab-notes")},
        {&other, false, data + QStringLiteral("/NoteHistory/workspaces/k3x9ab-notes")},
        {nullptr, false, data + QStringLiteral("/NoteHistory/workspaces/k3x9ab-notes")},
        {nullptr, true, devData + QStringLiteral("/NoteHistory/workspaces/k3x9ab-notes")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VaultTab::repoPath(tree, c.backend, c.dev), c.path);
}

TEST_F(VaultTabTest, NavigatorControlsWriteTheirSettingsAndAModeChangePostsOnce)
{
    open(false);
    int posts = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(Notifications::navigatorWindowModeChanged, &observer,
                                                    [&posts](const QVariantMap&, QObject*) { ++posts; });
    ASSERT_TRUE(radio(QStringLiteral("Floating Panel")).isChecked());
    clickLabel(radio(QStringLiteral("Normal Window")));
    EXPECT_EQ(prefs->navigatorWindowMode(), NavigatorWindowMode::normal);
    EXPECT_EQ(posts, 1);
    prefs->setNavigatorWindowMode(NavigatorWindowMode::normal);
    EXPECT_EQ(posts, 1) << "the same mode again is no change";

    ToggleSwitch& horizontal = switchRow(QStringLiteral("Horizontal layout (preview to the right)")).toggle();
    ToggleSwitch& raw = switchRow(QStringLiteral("Preview raw markdown")).toggle();
    EXPECT_TRUE(horizontal.isChecked()) << "on while the key is absent";
    EXPECT_FALSE(raw.isChecked());
    QTest::mouseClick(&horizontal, Qt::LeftButton);
    QTest::mouseClick(&raw, Qt::LeftButton);
    EXPECT_EQ(standardDefaults->object(NavigatorSettingKeys::layoutHorizontal.key), QVariant(false));
    EXPECT_EQ(standardDefaults->object(NavigatorSettingKeys::previewRawMode.key), QVariant(true));

    SettingStepper& files = *tab->findChild<SettingStepper*>();
    EXPECT_EQ(files.title().text(), QStringLiteral("Files per workspace: 1000"));
    files.increment().click();
    EXPECT_EQ(prefs->navigatorFilesPerWorkspace(), 1100);
    prefs->setNavigatorFilesPerWorkspace(100);
    EXPECT_FALSE(files.decrement().isEnabled()) << "stops at 100";
    prefs->setNavigatorFilesPerWorkspace(10000);
    EXPECT_FALSE(files.increment().isEnabled()) << "stops at 10000";

    clickLabel(radio(QStringLiteral("Notify (toast, keep my version)")));
    EXPECT_EQ(prefs->conflictResolutionMode(), ConflictResolutionMode::notify);
    clickLabel(radio(QStringLiteral("Silent (keep my version)")));
    EXPECT_EQ(prefs->conflictResolutionMode(), ConflictResolutionMode::silent);
    EXPECT_EQ(posts, 1) << "only the window mode posts";
}

TEST_F(VaultTabTest, ResetNavigatorWritesTheDefaultsRemovesTheFrameAndPostsNothing)
{
    standardDefaults->set(NavigatorSettingKeys::layoutHorizontal.key, false);
    standardDefaults->set(NavigatorSettingKeys::previewRawMode.key, true);
    standardDefaults->set(NavigatorSettingKeys::splitWidth.key, 455.0);
    standardDefaults->set(NavigatorSettingKeys::autosavedFrame, QStringLiteral("10 20 800 600 0 0 1440 900"));
    standardDefaults->set(QStringLiteral("navigatorWindowFrame.normal"), QStringLiteral("1,2,3,4"));
    prefs->setNavigatorFilesPerWorkspace(300);
    prefs->setNavigatorWindowMode(NavigatorWindowMode::normal);
    prefs->setConflictResolutionMode(ConflictResolutionMode::silent);
    open(false);
    EXPECT_EQ(tab->windowSizeLabel().text(), QStringLiteral("800 × 600"));
    EXPECT_EQ(tab->splitWidthLabel().text(), QStringLiteral("455 px"));
    int posts = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(Notifications::navigatorWindowModeChanged, &observer,
                                                    [&posts](const QVariantMap&, QObject*) { ++posts; });

    QTest::mouseClick(&pushButton(QStringLiteral("Reset Navigator to defaults")), Qt::LeftButton);
    EXPECT_EQ(standardDefaults->object(NavigatorSettingKeys::layoutHorizontal.key), QVariant(true));
    EXPECT_EQ(standardDefaults->object(NavigatorSettingKeys::previewRawMode.key), QVariant(false));
    EXPECT_EQ(standardDefaults->object(NavigatorSettingKeys::splitWidth.key), QVariant(280.0));
    EXPECT_FALSE(standardDefaults->object(NavigatorSettingKeys::autosavedFrame).isValid());
    EXPECT_EQ(prefs->navigatorFilesPerWorkspace(), 1000);
    EXPECT_EQ(prefs->navigatorWindowMode(), NavigatorWindowMode::normal);
    EXPECT_EQ(prefs->conflictResolutionMode(), ConflictResolutionMode::silent);
    EXPECT_EQ(standardDefaults->object(QStringLiteral("navigatorWindowFrame.normal")),
              QVariant(QStringLiteral("1,2,3,4")));
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(tab->windowSizeLabel().text(), QStringLiteral("—"));
    EXPECT_EQ(tab->splitWidthLabel().text(), QStringLiteral("280 px"));
    EXPECT_TRUE(switchRow(QStringLiteral("Horizontal layout (preview to the right)")).toggle().isChecked());
    EXPECT_FALSE(switchRow(QStringLiteral("Preview raw markdown")).toggle().isChecked());
}

TEST_F(VaultTabTest, WritesMadeElsewhereShowWhileTheTabIsOpen)
{
    open(false);
    EXPECT_EQ(tab->splitWidthLabel().text(), QStringLiteral("280 px"));
    standardDefaults->set(NavigatorSettingKeys::splitWidth.key, 612.4);
    EXPECT_EQ(tab->splitWidthLabel().text(), QStringLiteral("612 px"));
    UserDefaultsRegistry& settings = MirelTest::settings();
    std::thread([&settings] {
        UserDefaults::standard(settings)->set(NavigatorSettingKeys::previewRawMode.key, true);
    }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return switchRow(QStringLiteral("Preview raw markdown")).toggle().isChecked(); }))
        << "a write from another thread shows too";
}

TEST_F(VaultTabTest, AddIgnoresAConfiguredFolderAndGivesANewTreeItsFields)
{
    open(false);
    recorded.chosenFolder = vault.root();
    QTest::mouseClick(&pushButton(QStringLiteral("Add…")), Qt::LeftButton);
    EXPECT_EQ(recorded.chooserLabels, QStringList{QStringLiteral("Add")});
    EXPECT_EQ(prefs->fileTrees().size(), 1) << "the same root path is ignored";

    recorded.chosenFolder = std::nullopt;
    QTest::mouseClick(&pushButton(QStringLiteral("Add…")), Qt::LeftButton);
    EXPECT_EQ(prefs->fileTrees().size(), 1) << "cancelled";

    TempVault other;
    recorded.chosenFolder = other.root();
    QTest::mouseClick(&pushButton(QStringLiteral("Add…")), Qt::LeftButton);
    const QList<FileTreeConfig> trees = prefs->fileTrees();
    ASSERT_EQ(trees.size(), 2);
    const FileTreeConfig& added = trees.at(1);
    EXPECT_EQ(added.rootPath, other.root());
    EXPECT_FALSE(added.label.has_value());
    EXPECT_FALSE(added.autoTrackNewFiles);
    EXPECT_TRUE(added.isActive);
    EXPECT_FALSE(added.id.isNull());
    EXPECT_TRUE(added.slug.contains(FileTreeConfig::shortRootFingerprint(other.root()))) << added.slug.toStdString();
    EXPECT_TRUE(appState.expandedTreeIDs().contains(added.id)) << "shown open in the sidebar";
    settle();
    ASSERT_EQ(tab->treeRows().size(), 2);
    EXPECT_EQ(tab->treeRows().at(1)->nameLabel().text(), QFileInfo(other.root()).fileName());
}

TEST_F(VaultTabTest, AutoTrackWritesTheWholeArray)
{
    TempVault other;
    QList<FileTreeConfig> trees = prefs->fileTrees();
    trees.append(FileTreeConfig::make(QUuid::createUuid(), other.root(), QStringLiteral("Other"), false, true));
    prefs->setFileTrees(trees);
    open(false);
    ASSERT_EQ(tab->treeRows().size(), 2);
    clickLabel(tab->treeRows().at(1)->autoTrack());
    const QList<FileTreeConfig> stored = prefs->fileTrees();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_FALSE(stored.at(0).autoTrackNewFiles);
    EXPECT_TRUE(stored.at(1).autoTrackNewFiles);
    EXPECT_EQ(stored.at(0), trees.at(0)) << "the other tree is stored unchanged";
    settle();
    EXPECT_TRUE(tab->treeRows().at(1)->autoTrack().isChecked());
}

TEST_F(VaultTabTest, WithoutTreesOnlyTheEmptyTextAndAddShow)
{
    prefs->setFileTrees({});
    open(false);
    EXPECT_TRUE(tab->treeRows().isEmpty());
    bool emptyText = false;
    for (const QLabel* label : tab->findChildren<QLabel*>()) {
        emptyText = emptyText
            || label->text() == QStringLiteral("No file trees configured. Add a folder to show it in the Home sidebar view.");
    }
    EXPECT_TRUE(emptyText);
}

TEST_F(VaultTabTest, RemovingAsksAndOnlyAConfirmedRemovalDeletesTheRepository)
{
    open(true);
    ASSERT_TRUE(store->waitForBackgroundWork(QDeadlineTimer(60'000)));
    ASSERT_TRUE(QFileInfo(workspaceRepo(vaultTestTreeSlug)).isDir()) << "the store made the tree's repository";
    EXPECT_EQ(onlyRow().repoPath(), workspaceRepo(vaultTestTreeSlug));

    recorded.confirmAnswer = false;
    QTest::mouseClick(&onlyRow().removeButton(), Qt::LeftButton);
    ASSERT_EQ(recorded.questions.size(), 1);
    EXPECT_EQ(recorded.questions.at(0).title, QStringLiteral("Remove File Tree?"));
    EXPECT_EQ(prefs->fileTrees().size(), 1) << "declined: nothing changes";
    ASSERT_TRUE(store->waitForBackgroundWork(QDeadlineTimer(60'000)));
    EXPECT_TRUE(QFileInfo(workspaceRepo(vaultTestTreeSlug)).isDir());

    recorded.confirmAnswer = true;
    QTest::mouseClick(&onlyRow().removeButton(), Qt::LeftButton);
    EXPECT_TRUE(prefs->fileTrees().isEmpty());
    ASSERT_TRUE(store->waitForBackgroundWork(QDeadlineTimer(60'000)));
    EXPECT_FALSE(QFileInfo::exists(workspaceRepo(vaultTestTreeSlug))) << "the note store's reaction deleted it";
    EXPECT_TRUE(QFileInfo::exists(vault.root())) << "the notes stay";
    settle();
    EXPECT_TRUE(tab->treeRows().isEmpty());
}

TEST_F(VaultTabTest, RepositoryResetAsksThenDeletesTheOldRepositoryAndRenewsTheSlug)
{
    open(true);
    ASSERT_TRUE(store->waitForBackgroundWork(QDeadlineTimer(60'000)));
    const QString oldRepo = workspaceRepo(vaultTestTreeSlug);
    ASSERT_TRUE(QFileInfo(oldRepo).isDir());

    recorded.confirmAnswer = false;
    QTest::mouseClick(&onlyRow().resetButton(), Qt::LeftButton);
    ASSERT_EQ(recorded.questions.size(), 1);
    EXPECT_EQ(recorded.questions.at(0).title, QStringLiteral("Reset history repo?"));
    EXPECT_EQ(recorded.questions.at(0).message,
              QStringLiteral("All recorded revisions for \"%1\" will be permanently deleted and a new, empty repo will be "
                             "created. This cannot be undone.")
                  .arg(QFileInfo(vault.root()).fileName()));
    EXPECT_EQ(prefs->fileTrees().at(0).slug, vaultTestTreeSlug);
    EXPECT_TRUE(QFileInfo(oldRepo).isDir());

    recorded.confirmAnswer = true;
    for (int round = 0; round < 2; ++round) {
        const QString before = prefs->fileTrees().at(0).slug;
        QTest::mouseClick(&onlyRow().resetButton(), Qt::LeftButton);
        EXPECT_NE(prefs->fileTrees().at(0).slug, before) << "new even within the same second";
        settle();
    }
    EXPECT_FALSE(QFileInfo::exists(oldRepo));
    const QString newSlug = prefs->fileTrees().at(0).slug;
    ASSERT_TRUE(store->waitForBackgroundWork(QDeadlineTimer(60'000)));
    EXPECT_TRUE(QFileInfo(workspaceRepo(newSlug)).isDir()) << "the note store made the new, empty repository";
    EXPECT_EQ(onlyRow().slugLabel().text(), QStringLiteral("slug: ") + newSlug);
    EXPECT_EQ(onlyRow().repoPath(), workspaceRepo(newSlug));
    standardDefaults->set(NavigatorSettingKeys::autosavedFrame, QStringLiteral("10 20 800 600 0 0 1440 900"));
    host->resize(760, 980);
    QCoreApplication::processEvents();
    EXPECT_TRUE(host->grab().save(MirelTest::screenshotPath(QStringLiteral("preferences-vault-offscreen"))));
}

TEST_F(VaultTabTest, ResetOfATreeRemovedMeanwhileChangesNothing)
{
    std::function<void(bool)> pendingAnswer;
    PreferencesDialogs dialogs = recorded.dialogs();
    dialogs.confirm = [&pendingAnswer](const FileTreeActions::Question&, std::function<void(bool)> answer) {
        pendingAnswer = std::move(answer);
    };
    VaultTab& delayed = place(new VaultTab(spareContext(), dialogs));
    QTest::mouseClick(&delayed.treeRows().at(0)->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(pendingAnswer);
    TempVault other;
    const FileTreeConfig replacement = FileTreeConfig::make(QUuid::createUuid(), other.root(), std::nullopt, false, true);
    prefs->setFileTrees({replacement});
    pendingAnswer(true);
    ASSERT_EQ(prefs->fileTrees().size(), 1);
    EXPECT_EQ(prefs->fileTrees().at(0), replacement);
}

TEST_F(VaultTabTest, CopyPutsTheRepositoryPathOnTheClipboard)
{
    open(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(&onlyRow().copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), onlyRow().repoPath());
    EXPECT_EQ(onlyRow().repoPath(), AppPaths::noteHistoryFolder(AppPaths::isDev()) + QStringLiteral("/workspaces/notes"))
        << "without the git back end, under the default folder";
}

TEST_F(VaultTabTest, TerminalGetsTheFolderOnlyAsItsWorkingDirectoryAndAFailureIsToasted)
{
    QTemporaryDir bin;
    const QString record = bin.filePath(QStringLiteral("cwd.txt"));
    const QString stub = bin.filePath(QStringLiteral("x-terminal-emulator"));
    {
        QFile script(stub);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"$(pwd)\" \"$#\" > '%1'\n").arg(record).toUtf8());
    }
    QFile::setPermissions(stub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ':' + oldPath);
    open(false);

    TempVault odd;
    const QString folder = odd.path(QStringLiteral("-n quoted \"name\" with\nbreak"));
    ASSERT_TRUE(QDir().mkpath(folder));
    tab->openTerminal(folder);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(record).size() > 0; }, 10'000));
    QFile written(record);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), folder + QStringLiteral("|0")) << "no arguments, the folder as cwd";
    EXPECT_TRUE(appState.toastMessage().isEmpty());

    tab->openTerminal(odd.path(QStringLiteral("missing")));
    EXPECT_TRUE(appState.toastMessage().contains(QStringLiteral("does not exist"))) << appState.toastMessage().toStdString();

    qputenv("PATH", bin.path().toUtf8() + QByteArrayLiteral("/nowhere"));
    QFile::remove(stub);
    tab->openTerminal(folder);
    EXPECT_TRUE(appState.toastMessage().contains(QStringLiteral("x-terminal-emulator")))
        << appState.toastMessage().toStdString();
    qputenv("PATH", oldPath);
}

} // namespace
