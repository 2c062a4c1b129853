#pragma once

#include "PreferencesStores.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Preferences/PreferencesContext.h"
#include "MirelNotes/Preferences/PreferencesDialogs.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/History/NoteHistoryBackend.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/App/RecordingRevealer.h"
#include "Support/StoreTestFixture.h"
#include "Support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>

// A history back end that is not git: available or not as told, reporting a
// fixed size and the thread that measured it.
class FakeHistoryBackend : public NoteHistoryBackend {
public:
    explicit FakeHistoryBackend(bool isUsable, qint64 bytes = 0)
        : available(isUsable), size(bytes)
    {
    }
    QString displayName() const override { return QStringLiteral("Git"); }
    QString storageURL() const override { return QStringLiteral("/nonexistent/fake-history"); }
    bool isAvailable() const override { return available; }
    void record(const QString&, const QString&) override {}
    QList<NoteRevision> revisions(const QString&) override { return {}; }
    std::optional<QString> content(const QString&, const NoteRevision&) override { return std::nullopt; }
    qint64 diskUsage() override
    {
        measuredOn = QThread::currentThread();
        ++measurements;
        return size;
    }
    std::optional<NoteHistoryResetError> reset() override { return NoteHistoryResetError{QStringLiteral("fake refuses")}; }

    const bool available;
    const qint64 size;
    std::atomic<QThread*> measuredOn = nullptr;
    std::atomic<int> measurements = 0;
};

// What the tabs asked and were told: each question, answered as `confirmAnswer`
// says; the folder a chooser gives; the alerts shown; the file manager's requests.
struct RecordedDialogs {
    QList<FileTreeActions::Question> questions;
    bool confirmAnswer = true;
    std::optional<QString> chosenFolder;
    QStringList chooserLabels;
    QStringList alerts;
    RecordingRevealer revealer;

    PreferencesDialogs dialogs()
    {
        PreferencesDialogs d;
        d.confirm = [this](const FileTreeActions::Question& question, std::function<void(bool)> answer) {
            questions.append(question);
            answer(confirmAnswer);
        };
        d.chooseFolder = [this](QWidget*, const QString& label) {
            chooserLabels.append(label);
            return chosenFolder;
        };
        d.alert = [this](QWidget*, const QString& title, const QString& message) {
            alerts.append(title + QStringLiteral(": ") + message);
        };
        return d;
    }
};

// Real preferences, a real note store over a vault with one tree whose git
// history lives in a temporary folder, and a dark host window for the tab.
class PreferencesFilesTest : public StoreTestFixture {
protected:
    explicit PreferencesFilesTest(const QString& suite)
        : StoreTestFixture(suite)
    {
    }

    void SetUp() override
    {
        prefs->setNoteHistoryRepoPath(history.path());
        host = std::make_unique<QWidget>();
        host->setPalette(appearancePalette(true));
        host->setAutoFillBackground(true);
        new QVBoxLayout(host.get());
    }

    void TearDown() override { host.reset(); }

    PreferencesContext storeContext()
    {
        return {*prefs, appState, imageLoader, store->historyStore(), recorded.revealer.revealer, *standardDefaults,
                store->revisionStore(), spareStores.plugins};
    }
    PreferencesContext spareContext()
    {
        return {*prefs, appState, imageLoader, spareHistory, recorded.revealer.revealer, *standardDefaults,
                spareStores.revisions, spareStores.plugins};
    }

    template <typename Tab>
    Tab& place(Tab* tab)
    {
        host->layout()->addWidget(tab);
        host->resize(760, std::max(host->sizeHint().height(), 600));
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        return *tab;
    }

    QString workspaceRepo(const QString& slug) const { return history.path() + QStringLiteral("/workspaces/") + slug; }

    QTemporaryDir history;
    AppState appState;
    ImageLoader imageLoader;
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    // Its own suite: it records nothing and must not write hashes elsewhere.
    NoteHistoryStore spareHistory{MirelTest::emptiedSuite(QStringLiteral("preferences.files.spareHistory"))};
    PreferencesStores spareStores;
    RecordedDialogs recorded;
    std::unique_ptr<QWidget> host;
};
