#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Shows a file or folder in the desktop's file manager: through the
// freedesktop.org "org.freedesktop.FileManager1" service on the session bus
// ("ShowItems" selects a file in its folder, "ShowFolders" opens a folder),
// else, when no file manager answers or the file to select is gone, by opening
// the folder with the desktop's default program (and logging why). Nothing
// passes through a shell.
class FileRevealer {
public:
    enum class Target { item, folder };

    struct BusRequest {
        QString method;   // "ShowItems" or "ShowFolders"
        QStringList uris; // file URIs
        friend bool operator==(const BusRequest&, const BusRequest&) = default;
    };

    // Sends the request and later calls `done` with whether a file manager answered.
    using BusCall = std::function<void(const BusRequest& request, std::function<void(bool answered)> done)>;
    // Opens a folder with the desktop's default program.
    using Opener = std::function<void(const QUrl& folder)>;

    FileRevealer(BusCall busCall, Opener opener);

    // The session bus and QDesktopServices.
    static BusCall sessionBusCall();
    static Opener desktopOpener();

    // What the file manager is asked for.
    static BusRequest request(const QUrl& url, Target target);
    // The folder opened when no file manager answers: the item's own folder
    // for an item, the folder itself for a folder.
    static QUrl fallbackFolder(const QUrl& url, Target target);

    // Selects the item in a file manager window of its folder.
    void showItem(const QUrl& url) { reveal(url, Target::item); }
    // Opens a file manager window on the folder, selecting nothing.
    void showFolder(const QUrl& folder) { reveal(folder, Target::folder); }

private:
    void reveal(const QUrl& url, Target target);
    static void logFallback(const QUrl& url, const QString& reason);

    BusCall m_busCall;
    Opener m_opener;
};
