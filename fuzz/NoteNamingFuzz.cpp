// Feeds typed names (as UTF-8, and as raw UTF-16 to reach lone surrogates) to
// the name cleaning and the free-name rule, note texts to the heading title,
// and item names as they are (a moved or copied item keeps its own, uncleaned
// name): whatever comes in, the name picked is one plain name inside the
// target folder that nothing there bears yet, or the name is refused.
#include "MirelNotesCore/Notes/NoteNaming.h"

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

// A folder holding a few of the names the rule has to count past.
const QString& targetFolder()
{
    static QTemporaryDir dir;
    static const bool filled = [] {
        for (const char* name : {"Untitled.md", "Untitled 2.md", "a.md", ".config", "x.tar.gz", "- -.md"}) {
            QFile file(dir.path() + QLatin1Char('/') + QLatin1String(name));
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
        return QDir(dir.path()).mkdir(QStringLiteral("a")) && QDir(dir.path()).mkdir(QStringLiteral("Untitled 3.md"));
    }();
    static const QString path = dir.path();
    if (!filled)
        fail("the target folder cannot be set up", path);
    return path;
}

bool isTrimmedSpace(QChar ch)
{
    return ch == QLatin1Char('\t') || ch.category() == QChar::Separator_Space;
}

void checkCleaning(const QString& typed)
{
    const QString cleaned = NoteNaming::clean(typed);
    if (cleaned.contains(QLatin1Char('/')) || cleaned.contains(QLatin1Char(':')))
        fail("a separator survived the cleaning", typed);
    if (!cleaned.isEmpty() && (isTrimmedSpace(cleaned.front()) || isTrimmedSpace(cleaned.back())))
        fail("white space survived the trimming", typed);
}

void checkPlain(const QString& name, const QString& typed)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        fail("an empty, \".\" or \"..\" name was accepted", typed);
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)) || !name.isValidUtf16())
        fail("a name that is not one plain name was accepted", typed);
}

void checkFree(const QString& picked, const QString& typed)
{
    const QString& folder = targetFolder();
    checkPlain(picked, typed);
    const QString path = folder + QLatin1Char('/') + picked;
    if (QFileInfo(QDir::cleanPath(path)).absolutePath() != folder)
        fail("the picked name leaves the target folder", typed);
    if (NoteNaming::isTaken(path))
        fail("the picked name is taken", typed);
}

// Any name a folder entry can bear; a move or copy takes it over as it is.
bool namesAnEntry(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && name.isValidUtf16();
}

void checkTyped(const QString& typed)
{
    if (namesAnEntry(typed))
        checkFree(NoteNaming::freeItemName(targetFolder(), typed), typed);
    checkCleaning(typed);
    if (const std::optional<QString> name = NoteNaming::cleanedName(typed)) {
        checkPlain(*name, typed);
        const QString& folder = targetFolder();
        checkFree(NoteNaming::freeNoteName(folder, *name), typed);
        checkFree(NoteNaming::freeFolderName(folder, *name), typed);
        checkFree(NoteNaming::freeItemName(folder, *name), typed);
    }
    if (const std::optional<QString> title = NoteNaming::headingTitle(typed))
        checkFree(NoteNaming::freeNoteName(targetFolder(), *title), typed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkTyped(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, std::size_t(units.size()) * sizeof(QChar));
    checkTyped(units);
    return 0;
}
