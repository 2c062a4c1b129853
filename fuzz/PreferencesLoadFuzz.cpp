// A preferences suite may be hand-edited or damaged: loading it must never
// crash, must always leave a usable workspace list and active workspace, and
// the operations that follow must keep both usable.
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Platform/UserDefaultsFormat.h"
#include "MirelNotesCore/Platform/UserDefaultsRegistry.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString suiteName = QStringLiteral("fuzz.preferences");

// The store writes its file in the background: keep it out of the real home,
// and keep the warnings of damaged values off the output.
bool prepare()
{
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QLoggingCategory::setFilterRules(QStringLiteral("dev.kmarlo.mirelnotes.*=false"));
    return config.isValid();
}

// One registry for the whole run, as the application has; made once the
// configuration folder is the temporary one.
UserDefaultsRegistry& settings()
{
    static UserDefaultsRegistry registry;
    return registry;
}

void requireUsable(const AppPreferences& preferences)
{
    if (preferences.workspaces().isEmpty() || !preferences.activeWorkspace())
        std::abort();
}

void exercise(AppPreferences& preferences)
{
    for (qint64 index = -1; index <= preferences.workspaces().size(); ++index) {
        (void)preferences.accentColor(index, index % 2 == 0);
        (void)preferences.homePage(index);
        (void)preferences.rootPath(index);
        (void)preferences.workspaceName(index);
    }
    for (EditorAction action : editorActionCases())
        (void)preferences.binding(action);
    preferences.toggleStar(QStringLiteral("/fuzz.md"), 0);
    preferences.setTabGroupVisibleCount(3);
    QList<qint64> reversed = preferences.tabGroupOrder();
    std::reverse(reversed.begin(), reversed.end());
    preferences.setTabGroupOrder(reversed);
    preferences.setBinding(KeyBinding{11, KeyBinding::command, true}, EditorAction::bold);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = prepare();
    if (!ready)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto entries = UserDefaultsFormat::parseFile(bytes);
    if (!entries)
        return 0;
    std::shared_ptr<UserDefaults> store = UserDefaults::suite(settings(), suiteName).defaults;
    for (const QString& key : store->keys())
        store->remove(key);
    for (auto entry = entries->constBegin(); entry != entries->constEnd(); ++entry) {
        if (const auto value = UserDefaultsFormat::decode(entry.value()))
            store->set(entry.key(), *value);
    }
    AppPreferences preferences(settings(), suiteName);
    requireUsable(preferences);
    exercise(preferences);
    requireUsable(preferences);
    requireUsable(AppPreferences(settings(), suiteName));
    return 0;
}
