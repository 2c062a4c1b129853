// Feeds typed names (as UTF-8, and as raw UTF-16 to reach lone surrogates) to
// the inline rename's name check, for a note, a folder and a new folder, with
// an existence test that takes every other name: whatever comes in, a name
// that passes leads to one visible name inside the target folder, and nothing
// that passes is reported as taken.
#include "MirelNotes/Sidebar/RenameRules.h"
#include "MirelNotes/Ui/TreeItem.h"

#include <QCryptographicHash>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QUrl vault = QUrl::fromLocalFile(QStringLiteral("/vault"));
const QString folder = QStringLiteral("/vault/Folder");

void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "%s\n%s\n", what, text.toUtf8().constData());
    std::abort();
}

// Taken or free by a hash of the path: the same answer for the same path.
bool exists(const QString& path)
{
    return QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).at(0) & 1;
}

void check(const RenameRules::Edit& edit, const QString& typed)
{
    const bool valid = RenameRules::isValid(edit, vault, exists);
    const std::optional<QString> target = RenameRules::target(edit, vault);
    if (!valid)
        return;
    if (!target)
        fail("valid without a target", typed);
    if (!target->startsWith(folder + u'/'))
        fail("the target leaves the folder", typed);
    const QString name = target->mid(folder.size() + 1);
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
        fail("the target is not one visible name", typed);
    const bool unchanged = !isPendingFolder(*edit.editingURL) && *target == edit.editingURL->toLocalFile();
    if (!unchanged && exists(*target))
        fail("a taken name passed", typed);
}

void checkAll(const QString& typed)
{
    check({QUrl::fromLocalFile(folder + QStringLiteral("/Plan.md")), typed, false, {}}, typed);
    check({QUrl::fromLocalFile(folder + QStringLiteral("/Sub")), typed, true, {}}, typed);
    check({pendingFolderSentinel(), typed, true, QUrl::fromLocalFile(folder)}, typed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkAll(QString::fromUtf8(bytes));
    checkAll(QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2));
    return 0;
}
