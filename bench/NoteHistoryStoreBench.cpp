// One record cycle of the history store with 10,000 notes already in its hash
// map: hashing the text on the caller's thread, the decision on the write queue,
// and the re-encoding of the whole map into the standard defaults on the GUI
// thread, which every record that reaches the back end costs.
#include "NullHistoryBackend.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Platform/ContentHash.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "BenchSettings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Settings go to a private folder, never the user's own.
QCoreApplication& application()
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    static int argc = 1;
    static char name[] = "NoteHistoryStoreBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void BM_RecordCycleWith10000Hashes(benchmark::State& state)
{
    application();
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::standard(benchSettings());
    QJsonObject hashes;
    for (int i = 0; i < 10'000; ++i)
        hashes.insert(QStringLiteral("workspaces/ws-1/folder/note %1.md").arg(i), ContentHash::sha256(QString::number(i)));
    defaults->set(NoteHistoryStore::lastHashesKey, QJsonDocument(hashes).toJson(QJsonDocument::Compact));

    NoteHistoryStore store(defaults);
    store.setMinimumInterval(0);
    store.setBackend(std::make_shared<NullHistoryBackend>());
    const QList<FileTreeConfig> trees{FileTreeConfig{QUuid::createUuid(), "/v/ws", std::nullopt, "ws-1", false, true}};
    const QString body = QString("A line of a typical note with a few words.\n").repeated(100);
    int version = 0;
    for (auto _ : state) {
        store.record("/v/ws/folder/note 5.md", trees, body + QString::number(version++), false);
        store.waitForQueuedRecords();
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_RecordCycleWith10000Hashes)->Unit(benchmark::kMillisecond);
