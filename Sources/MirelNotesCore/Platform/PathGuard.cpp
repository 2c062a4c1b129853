#include "PathGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>

namespace {

// The canonical form of the path as far as it exists, with the missing tail
// appended: links in the existing part are followed, the rest cannot be a link.
QString canonicalPrefixPath(const QString& cleanAbsolute)
{
    QString existing = cleanAbsolute;
    QString tail;
    while (!existing.isEmpty() && !QFileInfo(existing).exists() && !QFileInfo(existing).isSymLink()) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return cleanAbsolute;
        tail.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    if (existing.isEmpty())
        return cleanAbsolute;
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    // A dangling link has no canonical path: it could lead anywhere later.
    if (canonical.isEmpty())
        return QString();
    return QDir::cleanPath(canonical + tail);
}

// Only a leading "/" makes a path absolute: QDir would take ":name" for a Qt
// resource path, so a note or slug named that way would be refused or misread.
bool isAbsolute(const QString& path)
{
    return path.startsWith(QLatin1Char('/'));
}

bool isSafeFileNameCharacter(char32_t codePoint)
{
    return (codePoint >= U'a' && codePoint <= U'z') || (codePoint >= U'A' && codePoint <= U'Z')
        || (codePoint >= U'0' && codePoint <= U'9') || codePoint == U'.' || codePoint == U'_' || codePoint == U'-';
}

bool lexicallyInside(const QString& base, const QString& path, bool allowBase)
{
    if (path == base)
        return allowBase;
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    return path.startsWith(prefix);
}

constexpr int openFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

// Opens a path that lies below one of the folders as written and holds no
// "..", refusing any link along it: the file it reaches is then the one it
// names, inside, and the kernel need not be asked where the descriptor leads
// (a look-up that a walk opening every note paid once a note). None when
// the path does not qualify or holds a link (the caller then opens it with
// links followed and checks where it led), or when the kernel lacks the call.
std::optional<int> openWithoutLinks(const PathGuard::RealBases& bases, const QString& path, const QByteArray& encoded)
{
    const bool below = std::any_of(bases.paths.begin(), bases.paths.end(), [&path](const QString& base) {
        return lexicallyInside(base, path, false);
    });
    if (!below || path.contains(u"/.."))
        return std::nullopt;
    open_how how{};
    how.flags = openFlags;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long descriptor = ::syscall(SYS_openat2, AT_FDCWD, encoded.constData(), &how, sizeof how);
    if (descriptor < 0 && (errno == ELOOP || errno == ENOSYS || errno == EPERM || errno == EINVAL || errno == E2BIG))
        return std::nullopt;
    return int(descriptor);
}

} // namespace

namespace PathGuard {

bool isPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (!name.isValidUtf16())
        return false;
    for (const QChar ch : name) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool isInside(const QString& base, const QString& path, bool allowBase)
{
    if (!isAbsolute(base) || !isAbsolute(path))
        return false;
    if (base.contains(QChar(0)) || path.contains(QChar(0)))
        return false;
    const QString cleanBase = QDir::cleanPath(base);
    const QString cleanPath = QDir::cleanPath(path);
    if (!lexicallyInside(cleanBase, cleanPath, allowBase))
        return false;
    const QString realBase = canonicalPrefixPath(cleanBase);
    const QString realPath = canonicalPrefixPath(cleanPath);
    return !realBase.isEmpty() && !realPath.isEmpty() && lexicallyInside(realBase, realPath, allowBase);
}

bool leadsInto(const QString& folder, const QString& path)
{
    if (!isAbsolute(folder) || !isAbsolute(path) || folder.contains(QChar(0)) || path.contains(QChar(0)))
        return true;
    const QString realFolder = canonicalPrefixPath(QDir::cleanPath(folder));
    const QString realPath = canonicalPrefixPath(QDir::cleanPath(path));
    return realFolder.isEmpty() || realPath.isEmpty() || lexicallyInside(realFolder, realPath, true);
}

int openInside(const QStringList& bases, const QString& path)
{
    return openInside(realBases(bases), path);
}

RealBases realBases(const QStringList& bases)
{
    RealBases real;
    for (const QString& base : bases) {
        const QString realBase = isAbsolute(base) ? QFileInfo(base).canonicalFilePath() : QString();
        if (!realBase.isEmpty())
            real.paths.append(realBase);
    }
    return real;
}

int openInside(const RealBases& bases, const QString& path)
{
    if (!isAbsolute(path) || path.contains(QChar(0))) {
        errno = ENOENT;
        return -1;
    }
    const QByteArray encoded = QFile::encodeName(path);
    if (const std::optional<int> opened = openWithoutLinks(bases, path, encoded))
        return *opened;
    const int descriptor = ::open(encoded.constData(), openFlags);
    if (descriptor < 0)
        return -1;
    const QString reached = descriptorPath(descriptor);
    const bool inside = !reached.isEmpty()
                        && std::any_of(bases.paths.begin(), bases.paths.end(), [&reached](const QString& base) {
                               return lexicallyInside(base, reached, false);
                           });
    if (!inside) {
        ::close(descriptor);
        errno = EXDEV;
        return -1;
    }
    return descriptor;
}

QString descriptorPath(int descriptor)
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return QString();
    target.truncate(length);
    return QFile::decodeName(target);
}

std::optional<QString> resolveInside(const QString& base, const QString& relative)
{
    if (relative.isEmpty() || isAbsolute(relative))
        return std::nullopt;
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + relative);
    if (!isInside(base, joined))
        return std::nullopt;
    return joined;
}

std::optional<QString> resolveFolder(const QString& base, const QString& relative)
{
    if (isAbsolute(relative) || !isAbsolute(base) || base.contains(QChar(0)))
        return std::nullopt;
    const QStringList components = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& component : components) {
        if (!isPlainName(component) || component.startsWith(QLatin1Char('.')))
            return std::nullopt;
    }
    if (components.isEmpty())
        return QDir::cleanPath(base);
    return resolveInside(base, components.join(QLatin1Char('/')));
}

bool isSystemTree(const QString& canonical)
{
    if (canonical == u"/")
        return true;
    for (const QLatin1String tree : {QLatin1String("/proc"), QLatin1String("/sys"), QLatin1String("/dev")}) {
        if (canonical == tree || canonical.startsWith(tree + u'/'))
            return true;
    }
    return false;
}

bool isNoteFileName(const QString& name)
{
    return isPlainName(name) && !name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".md"), Qt::CaseInsensitive);
}

QString safeFileName(const QString& text)
{
    QString name;
    for (const char32_t codePoint : text.toUcs4()) {
        if (name.size() == maxSafeFileNameBytes) // every character kept is one ASCII byte
            break;
        name.append(isSafeFileNameCharacter(codePoint) ? QChar(char16_t(codePoint)) : QLatin1Char('_'));
    }
    if (name.isEmpty())
        return QStringLiteral("_");
    if (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    return name;
}

} // namespace PathGuard
