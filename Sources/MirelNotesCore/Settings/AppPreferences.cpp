/*
 * Holds the application's settings in memory, loads them from a defaults store and writes every
 * change back to it. Loading runs once in the constructor: plain values first, then the JSON
 * settings, with old forms migrated and numbers brought into range. Afterwards each change goes
 * through a generated setter, which updates the value in memory, writes it and signals, and the
 * workspace and shortcut methods end in those setters too. Stored values that could not be read
 * are marked by key, and the first write to such a key copies the old value aside before replacing
 * it.
 */
#include "AppPreferences.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/AppPaths.h"
#include "MirelNotesCore/Settings/EditorShortcuts.h"
#include "MirelNotesCore/Settings/PreferencesMigrations.h"
#include "MirelNotesCore/Settings/SettingRanges.h"
#include "MirelNotesCore/Settings/SettingsCatalog.h"
#include "MirelNotesCore/Settings/WorkspaceOperations.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

const QString loadingCategory = QStringLiteral("startup");
const QString savingCategory = QStringLiteral("saves");

double atLeastEightPoints(double size)
{
    // A sum that is not a number fails the comparison and gives 8 too.
    return size > 8 ? size : 8;
}

// Without a light colour the constructor derives one: the value 0.72 is halved to 0.36 and the
// saturation rises from about 0.22 to 0.31, which gives a dark, muted red.
AdaptiveColor codeTextDefault()
{
    const PaletteColor dark = PaletteColor::rgba(0.72, 0.56, 0.56, 1);
    return AdaptiveColor(dark, std::nullopt, true, true, ColorRole::foreground);
}

// Starts disabled, so the theme's own background is used until the user turns this colour on. The
// derived light colour has a value of about 0.92.
AdaptiveColor codeBackgroundDefault()
{
    const PaletteColor dark = PaletteColor::rgba(0.25, 0.26, 0.27, 1);
    return AdaptiveColor(dark, std::nullopt, true, false, ColorRole::background);
}

// A number read from the file, kept within its control's range; not a number
// at all gives the default. Each replacement is logged.
template <typename T>
T inRange(const QString& key, T value, T fallback)
{
    // A setting without a registered range is taken as read, not-a-number included.
    const std::optional<SettingRange> range = SettingRanges::of(key);
    if (!range)
        return value;
    const double read = double(value);
    // Not-a-number has to be caught first, since std::clamp would pass it through: all its
    // comparisons are false.
    const double kept = std::isnan(read) ? double(fallback) : std::clamp(read, range->minimum, range->maximum);
    // The original value is returned rather than the converted one, so a large qint64 loses no
    // digits on its way through double. Otherwise, with a range of 8 to 32, a stored 50 gives 32;
    // the store keeps 50 until the setting is next written.
    if (kept == read)
        return value;
    AppLogger::log(QStringLiteral("Setting \"%1\": %2 lies outside %3 to %4; %5 is used")
                       .arg(key, QString::number(read), QString::number(range->minimum),
                            QString::number(range->maximum), QString::number(kept)),
                   loadingCategory, LogEntry::Level::warning);
    return T(kept);
}

} // namespace

// The new SettingValues supply the defaults that load falls back on. Writes made while loading go
// straight to the store and emit nothing, as nobody can be connected yet.
AppPreferences::AppPreferences(UserDefaultsRegistry& settings, const QString& suiteName, QObject* parent)
    : QObject(parent)
    , m_suiteName(suiteName)
    , m_defaults(UserDefaults::suite(settings, suiteName).defaults)
    , m_values(std::make_unique<SettingValues>())
{
    load();
}

// Defined here, where SettingValues is a complete type, as unique_ptr needs that to delete it.
AppPreferences::~AppPreferences() = default;

QString AppPreferences::suiteName() const
{
    return m_suiteName;
}

// A value written through this reference bypasses m_values and this object's signals; the setters
// keep all of them in step.
UserDefaults& AppPreferences::defaults() const
{
    return *m_defaults;
}

bool AppPreferences::isDev()
{
    return AppPaths::isDev();
}

// Developer builds get a suite name of their own, so the two kinds of build keep their settings
// apart.
QString AppPreferences::defaultSuiteName()
{
    return isDev() ? QStringLiteral("dev.kmarlo.tidewrack.dev") : QStringLiteral("dev.kmarlo.tidewrack");
}

QString AppPreferences::defaultVaultFolderName()
{
    return AppPaths::folderName(isDev());
}

// Built at the first call and kept for the life of the program, so the reference stays valid. The
// same holds for the three defaults that follow.
const AdaptiveColor& AppPreferences::defaultInlineCodeColor()
{
    static const AdaptiveColor color = codeTextDefault();
    return color;
}

const AdaptiveColor& AppPreferences::defaultFenceCodeColor()
{
    static const AdaptiveColor color = codeTextDefault();
    return color;
}

const AdaptiveColor& AppPreferences::defaultInlineCodeBgColor()
{
    static const AdaptiveColor color = codeBackgroundDefault();
    return color;
}

const AdaptiveColor& AppPreferences::defaultFenceCodeBgColor()
{
    static const AdaptiveColor color = codeBackgroundDefault();
    return color;
}

const std::array<AccentColorPair, AccentColors::colorCount>& AppPreferences::tabGroupColors()
{
    return AccentColors::tabGroupColors();
}

// Getters and setters of every setting. A setter stores first, so a subscriber
// that reads the store or the object in its slot sees the new value.
#define MIREL_DEFINE_SETTING(name, setter, Type, Kind, fallback) \
    Type AppPreferences::name() const \
    { \
        return m_values->name; \
    } \
    void AppPreferences::setter(Type value) \
    { \
        m_values->name = std::move(value); \
        writeSetting(QStringLiteral(#name), storedForm<Kind>(m_values->name)); \
        emit name##Changed(m_values->name); \
        emit changed(); \
    }

// A setter does not compare old and new: setting an equal value writes and signals again. Nor does
// it check ranges, which happens only while loading. The setting's own signal comes before the
// general one.
MIREL_SETTINGS(MIREL_DEFINE_SETTING)

#undef MIREL_DEFINE_SETTING

template <typename Kind, typename T>
QVariant AppPreferences::storedForm(const T& value) const
{
    // The choice goes by Kind, since two kinds need more than their value: entries that could not
    // be decoded, or trees that were not loaded, are added back so that a write does not drop them
    // from the store.
    if constexpr (std::is_same_v<Kind, ShortcutsKind>)
        return SettingsJson::encode(value, m_undecodedShortcuts);
    else if constexpr (std::is_same_v<Kind, TreeListKind>)
        return SettingsJson::encode(value + m_heldTrees);
    else
        return Kind::toStored(value);
}

// Loading: every setting with a plain kind first (their reads write nothing, so
// their order does not matter), then the JSON settings in the order their
// migrations need.
void AppPreferences::load()
{
// The setting's name is both its store key and its member in m_values. This pass also fills
// activeTabGroup, which loadWorkspaces checks later against the list.
#define MIREL_LOAD_SETTING(name, setter, Type, Kind, fallback) loadByKind<Kind>(QStringLiteral(#name), m_values->name);
    MIREL_SETTINGS(MIREL_LOAD_SETTING)
#undef MIREL_LOAD_SETTING
    loadJsonSettings();
}

template <typename Kind, typename T>
void AppPreferences::loadByKind(const QString& key, T& value)
{
    // A kind without a matching read compiles to nothing here; those settings are left to
    // loadJsonSettings.
    if constexpr (requires { Kind::read(*m_defaults, key, value); }) {
        // Taken before the read overwrites it: at this point the value is still the default.
        const T fallback = value;
        const SettingRead<T> read = Kind::read(*m_defaults, key, value);
        value = read.value;
        if (read.unusable) {
            AppLogger::log(QStringLiteral("Setting \"%1\": the stored value cannot be read as it is").arg(key),
                           loadingCategory, LogEntry::Level::warning);
            markUnusable(key);
        }
        if constexpr (std::is_same_v<T, double> || std::is_same_v<T, qint64>)
            value = inRange(key, value, fallback);
    }
}

// The trees must be loaded before the workspaces, whose migration is given the tree list. The
// shortcuts that cannot be decoded are set aside in m_undecodedShortcuts, from where storedForm
// writes them back.
void AppPreferences::loadJsonSettings()
{
    const QString shortcutsKey = QStringLiteral("editorShortcuts");
    const auto shortcuts = SettingsJson::decodeShortcuts(m_defaults->object(shortcutsKey), shortcutsKey);
    m_values->editorShortcuts = shortcuts.value.overrides;
    m_undecodedShortcuts = shortcuts.value.undecodable;
    if (shortcuts.incomplete)
        markUnusable(shortcutsKey);

    loadFileTrees();

    const QString ordersKey = QStringLiteral("manualOrders");
    const auto orders = SettingsJson::decodeManualOrders(m_defaults->object(ordersKey), ordersKey);
    m_values->manualOrders = orders.value;
    if (orders.incomplete)
        markUnusable(ordersKey);

    loadWorkspaces();
    loadCodeColors();
}

// A tree list of which nothing can be read still counts as stored: no
// default or legacy tree replaces it and no workspace is re-rooted, since
// that would lose every folder it names. It stays where it is, a copy goes
// to a side key at once, and the user is told.
void AppPreferences::loadFileTrees()
{
    const QString key = QStringLiteral("fileTrees");
    const QVariant stored = m_defaults->object(key);
    const auto decoded = SettingsJson::decodeFileTrees(stored, key);
    // Asks for the raw form because object can give nothing for a malformed entry that is
    // nevertheless there.
    const bool held = !m_defaults->storedForm(key).isUndefined();
    // Holds the list when the entry is malformed or when none of its items can be decoded. A
    // missing key and a cleanly stored empty list both go on to the migration, which may supply
    // trees.
    if (held && decoded.value.isEmpty() && (!stored.isValid() || decoded.incomplete)) {
        holdUnreadableTrees(key);
        return;
    }
    // Some trees were readable, so those are used. The mark has to precede the write below, which
    // then copies the original list aside first.
    if (decoded.incomplete)
        markUnusable(key);
    const auto trees = PreferencesMigrations::fileTrees(decoded, *m_defaults);
    m_values->fileTrees = trees.value;
    holdTreesBeyondLimit();
    if (trees.writeBack)
        writeSetting(key, storedForm<TreeListKind>(m_values->fileTrees));
}

// Each loaded tree is a sidebar section, a scan, a watcher and a history
// database, so a list of thousands would keep the application busy for a
// minute at every start. The trees past the limit are not loaded but stay in
// the list, after the loaded ones, at every write, and the user is told.
void AppPreferences::holdTreesBeyondLimit()
{
    QList<FileTreeConfig>& trees = m_values->fileTrees;
    if (trees.size() <= maxLoadedFileTrees)
        return;
    // Copied before the list is cut: with three trees more than maxLoadedFileTrees, these three go
    // to m_heldTrees and the resize then drops them from the loaded list.
    m_heldTrees = trees.mid(maxLoadedFileTrees);
    trees.resize(maxLoadedFileTrees);
    const qsizetype named = trees.size() + m_heldTrees.size();
    AppLogger::log(QStringLiteral("Setting \"fileTrees\": %1 folders are listed; the first %2 are loaded and the other "
                                  "%3 are kept in the list unloaded")
                       .arg(named)
                       .arg(maxLoadedFileTrees)
                       .arg(m_heldTrees.size()),
                   loadingCategory, LogEntry::Level::warning);
    m_loadNotices.append(QStringLiteral("Your settings list %1 folders; only the first %2 are shown. The other %3 stay "
                                        "in the settings as they were.")
                             .arg(named)
                             .arg(maxLoadedFileTrees)
                             .arg(m_heldTrees.size()));
}

void AppPreferences::holdUnreadableTrees(const QString& key)
{
    AppLogger::log(QStringLiteral("Setting \"%1\": nothing in the stored list can be read; it is kept and no folder "
                                  "is shown from it").arg(key),
                   loadingCategory, LogEntry::Level::warning);
    // keepUnusableValue acts only on marked keys and takes the mark away, so marking and copying
    // go together here. A later write to the list replaces the original but leaves the copy.
    markUnusable(key);
    const std::optional<QString> sideKey = keepUnusableValue(key);
    QString notice = QStringLiteral("The list of folders in your settings could not be read; it is kept as it was");
    if (sideKey)
        notice += QStringLiteral(", with a copy under \"%1\"").arg(*sideKey);
    m_loadNotices.append(notice + u'.');
}

void AppPreferences::loadWorkspaces()
{
    const QString key = QStringLiteral("workspaces");
    const auto stored = SettingsJson::decodeWorkspaces(m_defaults->object(key), key);
    // Marked before the possible write below, so that the original list is copied aside before the
    // migrated one replaces it.
    if (stored.incomplete)
        markUnusable(key);
    const auto workspaces = PreferencesMigrations::workspaces(stored, m_values->fileTrees, *m_defaults);
    m_values->workspaces = workspaces.value;
    if (workspaces.writeBack)
        writeSetting(key, SettingsJson::encode(workspaces.value));

    // Every reader of the active workspace indexes the list with it.
    const qint64 active = m_values->activeTabGroup;
    // Checked against the migrated list, because the migration can change how many workspaces
    // there are. The first workspace is chosen in memory only; the mark keeps the old number for
    // the first write.
    if (!WorkspaceOperations::isValidIndex(m_values->workspaces, active)) {
        AppLogger::log(QStringLiteral("Setting \"activeTabGroup\": %1 names no workspace; the first one is used").arg(active),
                       loadingCategory, LogEntry::Level::warning);
        m_values->activeTabGroup = 0;
        markUnusable(QStringLiteral("activeTabGroup"));
    }
}

void AppPreferences::loadCodeColors()
{
    // The older single code colour is offered to both text colours as a substitute for a missing
    // one; the backgrounds go straight to their defaults.
    const std::optional<PaletteColor> legacy = PreferencesMigrations::legacyCodeColor(*m_defaults);
    // Gives nothing both for a missing colour and for an unreadable one, so either can be
    // replaced, but only the unreadable one is logged and marked.
    const auto storedColor = [this](const QString& key) {
        const QVariant stored = m_defaults->object(key);
        std::optional<AdaptiveColor> color = SettingsJson::decodeAdaptiveColor(stored);
        if (stored.isValid() && !color) {
            AppLogger::log(QStringLiteral("Setting \"%1\": the stored colour cannot be read").arg(key),
                           loadingCategory, LogEntry::Level::warning);
            markUnusable(key);
        }
        return color;
    };
    m_values->inlineCodeColor = PreferencesMigrations::codeTextColor(storedColor(QStringLiteral("inlineCodeColor")),
                                                                     legacy, defaultInlineCodeColor());
    m_values->fenceCodeColor = PreferencesMigrations::codeTextColor(storedColor(QStringLiteral("fenceCodeColor")),
                                                                    legacy, defaultFenceCodeColor());
    m_values->inlineCodeBgColor =
        storedColor(QStringLiteral("inlineCodeBgColor")).value_or(defaultInlineCodeBgColor());
    m_values->fenceCodeBgColor = storedColor(QStringLiteral("fenceCodeBgColor")).value_or(defaultFenceCodeBgColor());
}

// Marking copies nothing. As long as the setting is not written, its stored value stays where it
// is and needs no copy.
void AppPreferences::markUnusable(const QString& key)
{
    m_unusableKeys.insert(key);
}

void AppPreferences::writeSetting(const QString& key, const QVariant& stored)
{
    // Must come before the store is changed, as it reads the old value from there.
    keepUnusableValue(key);
    // An invalid QVariant stands for "no value", so the key is removed instead of being stored
    // empty.
    if (stored.isValid())
        m_defaults->set(key, stored);
    else
        m_defaults->remove(key);
}

// Copies a stored value that loading could not use, as the file holds it (a
// malformed entry included), to the first free side key, "<key>.unreadable",
// then "<key>.unreadable.2" and so on, so no earlier copy is overwritten; the
// same value already copied is not copied again. Returns the side key that
// holds the value.
std::optional<QString> AppPreferences::keepUnusableValue(const QString& key)
{
    // Removing the mark makes this a one-time step: later writes replace values this program wrote
    // itself, which need no copy.
    if (!m_unusableKeys.remove(key))
        return std::nullopt;
    const QJsonValue unusable = m_defaults->storedForm(key);
    if (unusable.isUndefined())
        return std::nullopt;
    QString sideKey = key + QStringLiteral(".unreadable");
    // For "fileTrees" the keys tried are "fileTrees.unreadable", "fileTrees.unreadable.2",
    // "fileTrees.unreadable.3" and so on, until one is free or already holds the same value. The
    // second case arises when an unreadable value is still in place at the next start.
    for (int copy = 2;; ++copy) {
        const QJsonValue earlier = m_defaults->storedForm(sideKey);
        if (earlier == unusable)
            return sideKey;
        if (earlier.isUndefined())
            break;
        sideKey = key + QStringLiteral(".unreadable.%1").arg(copy);
    }
    m_defaults->setStoredForm(sideKey, unusable);
    AppLogger::log(QStringLiteral("Setting \"%1\": the stored value that could not be read is kept under \"%2\"")
             .arg(key, sideKey), savingCategory, LogEntry::Level::warning);
    return sideKey;
}

// Zoom is added to the base size at each call and never stored in it: a body size of 14 at zoom
// -10 would be 4 and gives 8, and zooming back to 0 gives 14 again.
double AppPreferences::effectiveBodyFontSize() const
{
    return atLeastEightPoints(m_values->bodyFontSize + m_values->zoomLevel);
}

double AppPreferences::effectiveMonoFontSize() const
{
    return atLeastEightPoints(m_values->monoFontSize + m_values->zoomLevel);
}

double AppPreferences::effectiveTableFontSize() const
{
    return atLeastEightPoints(m_values->tableFontSize + m_values->zoomLevel);
}

QList<qint64> AppPreferences::visibleWorkspaceIndices() const
{
    return WorkspaceOperations::visibleIndices(m_values->workspaces);
}

qint64 AppPreferences::tabGroupVisibleCount() const
{
    return visibleWorkspaceIndices().size();
}

// With a limit of 2 and five workspaces, the first two are shown and the other three hidden. Each
// workspace is changed through the setter, so subscribers are notified once per workspace, even
// where its visibility stays the same.
void AppPreferences::setTabGroupVisibleCount(qint64 count)
{
    const qint64 limit = WorkspaceOperations::visibleCountLimit(count, m_values->workspaces.size());
    for (qsizetype i = 0; i < m_values->workspaces.size(); ++i)
        changeWorkspace(i, [visible = i < limit](WorkspaceConfig& workspace) { workspace.isVisible = visible; });
    // The active workspace must not be a hidden one, so the first takes over.
    if (m_values->activeTabGroup >= limit)
        setActiveTabGroup(0);
}

// The order is that of the workspace list itself, so three workspaces give 0, 1, 2 even after a
// reordering.
QList<qint64> AppPreferences::tabGroupOrder() const
{
    QList<qint64> order;
    for (qsizetype i = 0; i < m_values->workspaces.size(); ++i)
        order.append(i);
    return order;
}

void AppPreferences::setTabGroupOrder(const QList<qint64>& order)
{
    // Lists, for each new position, the old one it is filled from. No value means the order cannot
    // be applied, and nothing changes or is signalled.
    const std::optional<QList<qint64>> sources = WorkspaceOperations::reorderSources(m_values->workspaces.size(), order);
    if (!sources)
        return;
    // Read before the list is replaced, because a subscriber to that change may set another active
    // workspace.
    const qint64 active = m_values->activeTabGroup;
    // The dereference relies on reordered accepting every order that reorderSources accepted for
    // the same number of workspaces.
    setWorkspaces(*WorkspaceOperations::reordered(m_values->workspaces, order));
    // Keeps the same workspace active at its new place: with sources 2, 0, 1 an active index of 0
    // becomes 1. Between the two setters, subscribers see the new list with the old index.
    const qsizetype activeNow = sources->indexOf(active);
    if (activeNow >= 0 && activeNow != active)
        setActiveTabGroup(activeNow);
    // Sent last, when the list and the active index agree again.
    emit tabGroupsReordered(*sources);
}

std::optional<WorkspaceConfig> AppPreferences::activeWorkspace() const
{
    if (!WorkspaceOperations::isValidIndex(m_values->workspaces, m_values->activeTabGroup))
        return std::nullopt;
    return m_values->workspaces.at(m_values->activeTabGroup);
}

// Applies the change to a copy of the list and hands the whole copy to the setter, so that a
// change to one workspace is stored and signalled like any other setting. An invalid index does
// nothing and signals nothing.
template <typename Change>
void AppPreferences::changeWorkspace(qint64 index, Change change)
{
    if (!WorkspaceOperations::isValidIndex(m_values->workspaces, index))
        return;
    QList<WorkspaceConfig> workspaces = m_values->workspaces;
    change(workspaces[index]);
    setWorkspaces(std::move(workspaces));
}

// Also true for a list that is stored but unreadable, which tells an empty fileTrees caused by
// that apart from one where nothing was stored.
bool AppPreferences::hasStoredFileTrees() const
{
    return !m_defaults->storedForm(QStringLiteral("fileTrees")).isUndefined();
}

std::optional<QString> AppPreferences::rootPath(qint64 index) const
{
    return WorkspaceOperations::rootPath(m_values->workspaces, m_values->fileTrees, index);
}

// A workspace refers to its folder by tree id, so the path is first looked up among the loaded
// trees. Without an id the workspace's link to a tree is cleared.
void AppPreferences::setRootPath(const std::optional<QString>& path, qint64 index)
{
    const std::optional<QUuid> treeId = WorkspaceOperations::treeIdForRootPath(m_values->fileTrees, path);
    changeWorkspace(index, [&treeId](WorkspaceConfig& workspace) { workspace.fileTreeID = treeId; });
}

// The set serves quick membership tests and loses the order of the stored list; an invalid index
// gives an empty set.
QSet<QString> AppPreferences::starredPaths(qint64 index) const
{
    if (!WorkspaceOperations::isValidIndex(m_values->workspaces, index))
        return {};
    const QStringList& paths = m_values->workspaces.at(index).starredPaths;
    return QSet<QString>(paths.begin(), paths.end());
}

void AppPreferences::toggleStar(const QString& path, qint64 index)
{
    changeWorkspace(index, [&path](WorkspaceConfig& workspace) {
        workspace.starredPaths = WorkspaceOperations::toggledStar(workspace.starredPaths, path);
    });
}

QString AppPreferences::workspaceName(qint64 index) const
{
    return WorkspaceOperations::workspaceName(m_values->workspaces, index);
}

void AppPreferences::setWorkspaceName(const QString& name, qint64 index)
{
    changeWorkspace(index, [&name](WorkspaceConfig& workspace) { workspace.name = name; });
}

std::optional<QUrl> AppPreferences::homePage(qint64 index) const
{
    return WorkspaceOperations::homePage(m_values->workspaces, index);
}

// The address is kept as text; when the conversion gives none, the workspace's home page is
// cleared.
void AppPreferences::setHomePage(const std::optional<QUrl>& url, qint64 index)
{
    const std::optional<QString> text = WorkspaceOperations::homePageText(url);
    changeWorkspace(index, [&text](WorkspaceConfig& workspace) { workspace.homePage = text; });
}

// Replaces the order of this one folder and leaves the others alone. An empty list of names is
// stored as an entry too; it does not remove the folder.
void AppPreferences::setManualOrder(const QStringList& names, const QString& folderPath)
{
    ManualOrders orders = m_values->manualOrders;
    orders.insert(folderPath, names);
    setManualOrders(std::move(orders));
}

FolderScanSettings AppPreferences::folderScanSettings() const
{
    return {m_values->fileSortMode, m_values->manualOrders};
}

PaletteColor AppPreferences::accentColor(std::optional<qint64> index, bool hover) const
{
    return AccentColors::accentColor(index, hover, m_values->activeTabGroup, m_values->workspaces, isDev());
}

KeyBinding AppPreferences::binding(EditorAction action) const
{
    return EditorShortcuts::binding(action, m_values->editorShortcuts);
}

void AppPreferences::setBinding(const KeyBinding& binding, EditorAction action)
{
    const QString name = rawValue(action);
    EditorShortcutOverrides overrides = m_values->editorShortcuts;
    overrides.insert(name, binding);
    // Has to happen before the setter, which writes the undecoded entries along with the
    // overrides: the old entry for this action would otherwise be stored beside its replacement.
    m_undecodedShortcuts.remove(name);
    setEditorShortcuts(std::move(overrides));
}

void AppPreferences::resetEditorShortcuts()
{
    // Cleared first for the same reason: a reset would otherwise write the undecoded entries back.
    m_undecodedShortcuts = {};
    setEditorShortcuts({});
}
