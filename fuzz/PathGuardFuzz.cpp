// Feeds folder texts as a plug-in or page script would name them (as UTF-8, and
// as raw UTF-16 to reach lone surrogates) to the folder gate, over a base that
// holds links leading in, out and up: every folder given back lies inside the
// base, links followed, or the text is refused. The same texts go through the
// file-name rules: a safe name is always one plain, visible name of at most
// 200 bytes, and a note file name is always a plain one.
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "%s\n%s\n", what, text.toUtf8().constData());
    std::abort();
}

struct GuardedBase {
    QTemporaryDir root;
    QString base;
    QString canonicalBase;
};

// base/sub, base/inner -> base/sub, base/escape -> outside, base/up -> the root
// above the base, base/dangling -> nothing.
const GuardedBase& guardedBase()
{
    static GuardedBase guarded;
    static const bool built = [] {
        guarded.base = guarded.root.path() + QStringLiteral("/base");
        const QString outside = guarded.root.path() + QStringLiteral("/outside");
        const bool made = QDir().mkpath(guarded.base + QStringLiteral("/sub/deeper")) && QDir().mkpath(outside)
            && QFile::link(guarded.base + QStringLiteral("/sub"), guarded.base + QStringLiteral("/inner"))
            && QFile::link(outside, guarded.base + QStringLiteral("/escape"))
            && QFile::link(guarded.root.path(), guarded.base + QStringLiteral("/up"))
            && QFile::link(guarded.root.path() + QStringLiteral("/missing"), guarded.base + QStringLiteral("/dangling"));
        guarded.canonicalBase = QFileInfo(guarded.base).canonicalFilePath();
        return made && !guarded.canonicalBase.isEmpty();
    }();
    if (!built)
        fail("the base folder cannot be set up", guarded.base);
    return guarded;
}

// Where the path really leads: its longest existing part resolved, the rest as written.
QString realLocation(const QString& path)
{
    QString existing = path;
    QString tail;
    while (!QFileInfo(existing).exists() && !QFileInfo(existing).isSymLink()) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        tail.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + tail;
}

void checkFolder(const QString& text)
{
    const GuardedBase& guarded = guardedBase();
    const std::optional<QString> folder = PathGuard::resolveFolder(guarded.base, text);
    if (!folder)
        return;
    if (*folder != guarded.base && !folder->startsWith(guarded.base + QLatin1Char('/')))
        fail("a folder outside the base was given back", text);
    const QString real = realLocation(*folder);
    if (real != guarded.canonicalBase && !real.startsWith(guarded.canonicalBase + QLatin1Char('/')))
        fail("a folder a link leads out of was given back", text);
    if (text.startsWith(QLatin1Char('/')))
        fail("an absolute text was accepted", text);
}

void checkNames(const QString& text)
{
    const QString safe = PathGuard::safeFileName(text);
    if (!PathGuard::isPlainName(safe) || safe.startsWith(QLatin1Char('.')) || safe.toUtf8().size() > PathGuard::maxSafeFileNameBytes)
        fail("a safe file name is no plain, visible, short name", text);
    if (PathGuard::isNoteFileName(text) && (!PathGuard::isPlainName(text) || text.startsWith(QLatin1Char('.'))))
        fail("a note file name is no plain, visible name", text);
}

void checkText(const QString& text)
{
    checkFolder(text);
    checkNames(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkText(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Read as UTF-16 too; an empty text has no buffer to copy into.
    if (size >= 2) {
        QString units(qsizetype(size / 2), Qt::Uninitialized);
        std::memcpy(units.data(), data, std::size_t(units.size()) * sizeof(QChar));
        checkText(units);
    }
    return 0;
}
