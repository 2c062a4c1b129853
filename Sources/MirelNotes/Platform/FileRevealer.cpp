/*
 * Turns a request to show a file or folder into one D-Bus call, with opening a folder as the way
 * out when that call fails. The fallback folder is worked out before the call and travels with the
 * callback, since the answer comes later from the event loop. An item that no longer exists skips
 * the bus altogether. The bus call and the opener are passed in, so the deciding code touches
 * neither the bus nor the desktop directly.
 */
#include "FileRevealer.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace {

// Serves both as the bus name and as the interface name in the method call.
const QString service = QStringLiteral("org.freedesktop.FileManager1");
const QString objectPath = QStringLiteral("/org/freedesktop/FileManager1");
// A file manager that does not answer within this time is taken as missing.
constexpr int busTimeoutMs = 3000;

} // namespace

FileRevealer::FileRevealer(BusCall busCall, Opener opener)
    : m_busCall(std::move(busCall))
    , m_opener(std::move(opener))
{
}

FileRevealer::BusCall FileRevealer::sessionBusCall()
{
    return [](const BusRequest& request, std::function<void(bool)> done) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Here `done` runs before the call returns, while otherwise it runs later, so a caller
        // must cope with both.
        if (!bus.isConnected()) {
            done(false);
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, service, request.method);
        call << request.uris << QString(); // no start-up notification id
        // The watcher has no parent and must outlive this function. A timeout also ends in
        // finished, as an error, so it is deleted there, and only by deleteLater because it is
        // still emitting.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, busTimeoutMs));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [done](QDBusPendingCallWatcher* self) {
            done(!self->isError());
            self->deleteLater();
        });
    };
}

FileRevealer::Opener FileRevealer::desktopOpener()
{
    return [](const QUrl& folder) { QDesktopServices::openUrl(folder); };
}

FileRevealer::BusRequest FileRevealer::request(const QUrl& url, Target target)
{
    return {target == Target::item ? QStringLiteral("ShowItems") : QStringLiteral("ShowFolders"),
            {url.toString(QUrl::FullyEncoded)}};
}

QUrl FileRevealer::fallbackFolder(const QUrl& url, Target target)
{
    if (target == Target::folder)
        return url;
    return QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).path());
}

void FileRevealer::reveal(const QUrl& url, Target target)
{
    if (!url.isLocalFile())
        return;
    const QUrl folder = fallbackFolder(url, target);
    // A file manager asked to select a file that is gone shows an error or
    // nothing; its folder is the most that can be shown.
    if (target == Target::item && !QFileInfo::exists(url.toLocalFile())) {
        logFallback(url, QStringLiteral("the file is gone"));
        m_opener(folder);
        return;
    }
    // Captures copies instead of `this`, because the answer may arrive after this object is gone;
    // logFallback is static for the same use.
    m_busCall(request(url, target), [opener = m_opener, folder, url](bool answered) {
        if (answered)
            return;
        logFallback(url, QStringLiteral("no file manager answered on the session bus"));
        opener(folder);
    });
}

void FileRevealer::logFallback(const QUrl& url, const QString& reason)
{
    AppLogger::log(QStringLiteral("Showing the folder of %1 instead: %2").arg(url.toLocalFile(), reason),
                   QStringLiteral("fileIO"), LogEntry::Level::info);
}
