// Feeds a web-view page's calls ("<handler>\n<payload JSON>") to the bridge
// over a fresh vault beside a folder it must never reach (the vault holds a
// link into it): no input crashes, nothing appears outside the vault or
// changes in the other folder, and notes only ever leave through the trash,
// which lives in this run's own home.
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Plugins/PluginBridgeCore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void bridgeFuzzFail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

// The files under a folder with their bytes, links not followed.
QMap<QString, QByteArray> bridgeFuzzTree(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(path, QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

void bridgeFuzzWrite(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        bridgeFuzzFail("the vault cannot be set up", path);
}

struct BridgeFuzzWorld {
    QTemporaryDir home;
    QTemporaryDir place;
    QCoreApplication* app = nullptr;
};

BridgeFuzzWorld& bridgeFuzzWorld()
{
    static BridgeFuzzWorld world;
    static const bool ready = [] {
        // Deleted notes go to this run's own trash, never the user's.
        qputenv("HOME", world.home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (world.home.path() + QStringLiteral("/data")).toUtf8());
        static int argc = 1;
        static char name[] = "PluginBridgeFuzz";
        static char* argv[] = {name, nullptr};
        world.app = new QCoreApplication(argc, argv);
        bridgeFuzzWrite(world.place.path() + QStringLiteral("/outside/kept.md"), "---\nkept: 1\n---\nkept\n");
        return world.home.isValid() && world.place.isValid();
    }();
    if (!ready)
        bridgeFuzzFail("the fuzz world cannot be set up", world.place.path());
    return world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DocumentRegistry documents;
    BridgeFuzzWorld& world = bridgeFuzzWorld();
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf(u'\n');
    const QString handler = newline < 0 ? input : input.left(newline);
    const QString payload = newline < 0 ? QString() : input.mid(newline + 1);

    const QString vault = world.place.path() + QStringLiteral("/vault");
    const QString outside = world.place.path() + QStringLiteral("/outside");
    QDir(vault).removeRecursively();
    bridgeFuzzWrite(vault + QStringLiteral("/a.md"), "---\nstatus: open\n---\n# A\n");
    bridgeFuzzWrite(vault + QStringLiteral("/Sub/b.md"), "b\n");
    QFile::link(outside, vault + QStringLiteral("/out"));
    const QMap<QString, QByteArray> outsideBefore = bridgeFuzzTree(outside);
    {
        MarkdownDB db({QUrl::fromLocalFile(vault)}, documents);
        PluginBridgeCore bridge(db);
        bridge.dispatch(handler, payload);
    }
    if (bridgeFuzzTree(outside) != outsideBefore)
        bridgeFuzzFail("the folder beside the vault changed", input);
    for (const QString& entry : QDir(world.place.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (entry != u"vault" && entry != u"outside")
            bridgeFuzzFail("a file appeared beside the vault", entry);
    return 0;
}
