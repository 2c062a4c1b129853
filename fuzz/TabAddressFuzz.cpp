// Feeds saved tab texts and plug-in identifiers and names to the tab
// addresses: whatever is stored, restoring gives a plug-in tab or an existing
// absolute path inside the allowed root or nothing; an address built from any identifier and name
// reads back the same identifier and name, and survives its own saved text.
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "%s\n%s\n", what, text.toUtf8().constData());
    std::abort();
}

void checkRestored(const QString& text)
{
    const QString root = QDir::tempPath();
    const std::optional<QUrl> tab = TabAddress::restoreTabURL(text, {root});
    if (!tab)
        return;
    if (tab->isLocalFile() && !PathGuard::isInside(root, tab->toLocalFile(), true))
        fail("a restored file tab lies outside its root", text);
    if (!tab->isValid())
        fail("an invalid tab was restored", text);
    if (!TabAddress::isPluginTab(*tab) && !tab->isLocalFile())
        fail("a restored tab is neither a plug-in page nor a file", text);
    TabAddress::tabName(*tab);
    TabAddress::pluginID(*tab);
}

void checkBuilt(const QString& identifier, const QString& name)
{
    const QUrl url = TabAddress::pluginURL(identifier, name);
    if (!url.isValid())
        fail("no address was built", identifier);
    if (!identifier.isEmpty() && TabAddress::pluginID(url) != identifier)
        fail("the identifier did not read back", identifier);
    if (!name.isEmpty() && TabAddress::tabName(url) != name)
        fail("the name did not read back", name);
    if (TabAddress::restoreTabURL(TabAddress::savedText(url), {}) != url)
        fail("the saved address did not restore", TabAddress::savedText(url));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkRestored(text);
    checkRestored(QStringLiteral("mirelplugin://") + text);
    // The first line is the identifier, the rest the name.
    const qsizetype split = text.indexOf(u'\n');
    const QString identifier = split < 0 ? text : text.left(split);
    const QString name = split < 0 ? QString() : text.mid(split + 1);
    // Text that is not valid UTF-8 came in as replacement characters; the
    // round trip is only promised for what QString holds.
    checkBuilt(identifier, name);
    return 0;
}
