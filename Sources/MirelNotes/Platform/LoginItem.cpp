/*
 * Turns starting at login on and off by writing or deleting one desktop entry in the user's
 * autostart folder. Both operations take their path from checkedEntryPath, so an application id
 * that would lead outside that folder stops them before any file is written or removed. The
 * executable path passes through two layers of escaping before it goes into the entry. Failures
 * come back as a Result with a message, and a default Result means success.
 */
#include "LoginItem.h"

#include "MirelNotesCore/Platform/AtomicFile.h"

#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

LoginItem::Result failure(const QString& error)
{
    return {false, error};
}

// The inner layer, for the Exec argument: inside double quotes these four characters need a
// backslash. The quotes are added last so that they are not escaped themselves.
QString quotedArgument(const QString& argument)
{
    QString quoted;
    for (const QChar ch : argument) {
        if (ch == u'"' || ch == u'`' || ch == u'$' || ch == u'\\')
            quoted += u'\\';
        quoted += ch;
    }
    return u'"' + quoted + u'"';
}

// The escapes of string values, applied to the quoted argument; a literal
// percent sign would otherwise start a field code.
QString escapedValue(const QString& value)
{
    QString escaped;
    for (const QChar ch : value) {
        switch (ch.unicode()) {
        case u'\\':
            escaped += QStringLiteral("\\\\");
            break;
        case u'\n':
            escaped += QStringLiteral("\\n");
            break;
        case u'\t':
            escaped += QStringLiteral("\\t");
            break;
        case u'\r':
            escaped += QStringLiteral("\\r");
            break;
        case u'%':
            escaped += QStringLiteral("%%");
            break;
        default:
            escaped += ch;
        }
    }
    return escaped;
}

} // namespace

QString LoginItem::defaultApplicationId()
{
    return QStringLiteral("dev.kmarlo.mirelnotes");
}

LoginItem::LoginItem(QString applicationId, QString executablePath)
    : m_applicationId(std::move(applicationId))
    , m_executablePath(std::move(executablePath))
{
}

QString LoginItem::autostartFolder() const
{
    // The generic location is the configuration root shared by all applications, without an
    // application folder appended, which is where desktops look for autostart.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString LoginItem::entryPath() const
{
    return autostartFolder() + u'/' + m_applicationId + QStringLiteral(".desktop");
}

// The id comes from the constructor's caller and becomes part of a file name, so it is checked
// alone first and then as the finished path. entryPath itself checks nothing.
std::optional<QString> LoginItem::checkedEntryPath() const
{
    if (!PathGuard::isPlainName(m_applicationId))
        return std::nullopt;
    const QString path = entryPath();
    if (!PathGuard::isInside(autostartFolder(), path))
        return std::nullopt;
    return path;
}

QString LoginItem::execValue(const QString& executablePath)
{
    // The order matters: the backslashes added by quoting must be doubled by the second step. A
    // path /opt/a$b becomes "/opt/a\$b" and then "/opt/a\\$b", and a folder named 50% is written
    // as 50%%.
    return escapedValue(quotedArgument(executablePath));
}

LoginItem::Result LoginItem::registerItem() const
{
    // A relative path would depend on the working directory at login.
    if (m_executablePath.isEmpty() || !QFileInfo(m_executablePath).isAbsolute())
        return failure(QStringLiteral("The application's own path is unknown."));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(autostartFolder()))
        return failure(QStringLiteral("The folder %1 could not be created.").arg(autostartFolder()));
    const std::optional<QString> path = checkedEntryPath();
    if (!path)
        return failure(QStringLiteral("The start-up entry %1 is not inside %2.").arg(entryPath(), autostartFolder()));

    // The path is inserted by a single arg call, so percent signs within it are not taken for
    // further place markers.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Mirel Notes\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(execValue(m_executablePath));
    if (const std::optional<AtomicFile::Failure> written = AtomicFile::write(*path, entry.toUtf8()))
        return failure(QStringLiteral("The start-up entry %1 could not be written: %2").arg(*path, written->reason));
    return {};
}

LoginItem::Result LoginItem::unregisterItem() const
{
    const std::optional<QString> path = checkedEntryPath();
    if (!path)
        return failure(QStringLiteral("The start-up entry %1 is not inside %2.").arg(entryPath(), autostartFolder()));
    const QFileInfo entry(*path);
    // exists follows symbolic links and is false for a dangling one, so the link is tested
    // separately; remove then deletes the link, not its target.
    if (!entry.exists() && !entry.isSymLink())
        return {};
    QFile file(*path);
    if (!file.remove())
        return failure(QStringLiteral("The start-up entry %1 could not be removed: %2").arg(*path, file.errorString()));
    return {};
}
