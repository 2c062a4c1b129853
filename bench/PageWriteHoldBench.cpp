// How long the window's thread is held while a page updates a key of a note
// that a sticky note holds, every 250 ms, and another program rewrites the
// note in place 20 times a second (appending a line, then rewriting the last
// one): the longest gap between the turns of a 5 ms timer on that thread, in
// 4 s of the storm ("longest_hold_ms"). Beside it, its peer: the same holder
// and the same storm with the page not writing. The page's answered writes
// are counted ("page_writes").
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileContentBinding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Another program writing the note in place (open, empty, write) 20 times a second.
class InPlaceWriter {
public:
    explicit InPlaceWriter(QString path)
        : m_path(std::move(path))
        , m_thread([this] { run(); })
    {
    }
    ~InPlaceWriter()
    {
        m_stop = true;
        m_thread.join();
    }
    InPlaceWriter(const InPlaceWriter&) = delete;
    InPlaceWriter& operator=(const InPlaceWriter&) = delete;

private:
    void run()
    {
        for (int serial = 0; !m_stop; ++serial) {
            QFile file(m_path);
            if (file.open(QIODevice::ReadWrite)) {
                QByteArray text = file.readAll();
                if (serial % 2 == 0) {
                    text += "outside " + QByteArray::number(serial) + '\n';
                } else {
                    const qsizetype lastLine = text.lastIndexOf('\n', -2) + 1;
                    text = text.left(lastLine) + "outside rewritten " + QByteArray::number(serial) + '\n';
                }
                file.resize(0);
                file.write(text);
            }
            file.close();
            std::this_thread::sleep_for(50ms);
        }
    }

    const QString m_path;
    std::atomic_bool m_stop{false};
    std::thread m_thread; // last: it starts once the rest exists
};

void BM_WindowHeldBesideAStorm(benchmark::State& state)
{
    const bool pageWrites = state.range(0) != 0;
    qint64 longestHold = 0;
    int answered = 0;
    for (auto _ : state) {
        QTemporaryDir vault;
        const QString path = vault.filePath(QStringLiteral("n.md"));
        QFile note(path);
        if (!note.open(QIODevice::WriteOnly) || note.write("---\ncount: 0\n---\n# N\n\nbody\n") < 0) {
            state.SkipWithError("cannot write the note");
            return;
        }
        note.close();
        const QUrl url = QUrl::fromLocalFile(path);
        DocumentRegistry documents;
        MarkdownDB db({QUrl::fromLocalFile(vault.path())}, documents);
        QElapsedTimer indexing;
        indexing.start();
        while (!db.documents().contains(url) && indexing.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        FileContentBinding holder(url, documents, FileContentBinding::Options{nullptr, nullptr, {vault.path()}});
        InPlaceWriter writer(path);

        QElapsedTimer sinceTurn;
        sinceTurn.start();
        QTimer turns;
        turns.setInterval(5ms);
        QObject::connect(&turns, &QTimer::timeout, [&] { longestHold = std::max(longestHold, sinceTurn.restart() - 5); });
        bool pending = false;
        int count = 0;
        QTimer page;
        page.setInterval(250ms);
        QObject::connect(&page, &QTimer::timeout, [&] {
            if (!pageWrites || std::exchange(pending, true))
                return;
            db.updateFieldInBackground(url, QStringLiteral("count"), FrontMatterValue::fromInt(++count),
                                       [&](const MarkdownWriteResult& result) {
                                           pending = false;
                                           answered += result.isDone() ? 1 : 0;
                                       });
        });
        QEventLoop storm;
        QTimer::singleShot(4s, &storm, &QEventLoop::quit);
        turns.start();
        page.start();
        storm.exec();
    }
    state.counters["longest_hold_ms"] = double(longestHold);
    state.counters["page_writes"] = double(answered);
}

BENCHMARK(BM_WindowHeldBesideAStorm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true); // never the real home's files
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
