#pragma once

#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AccentColors.h"
#include "MirelNotesCore/Settings/AdaptiveColor.h"
#include "MirelNotesCore/Settings/CodeColorScope.h"
#include "MirelNotesCore/Settings/EditorAction.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"
#include "MirelNotesCore/Settings/KeyBinding.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"
#include "MirelNotesCore/Settings/SettingsJson.h"
#include "MirelNotesCore/Settings/Theme.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <memory>
#include <optional>

struct SettingValues;

// What the note store's background folder scans need, copied on the GUI thread
// so the scans never read the preferences while they change.
struct FolderScanSettings {
    FileSortMode fileSortMode;
    ManualOrders manualOrders;
};

// Every user setting of the application in one observable object, used on the
// GUI thread. Each setting is read once from the store when the object is built
// and written at once, under its own name, on every assignment (the same value
// included); the assignment then emits the setting's own signal and `changed()`.
// The object never watches the store: a value written by anyone else shows only
// in the next instance. Signals do not replay: a subscriber reads the current
// value when it connects.
//
// Loading never fails and never loses what is stored: a value it cannot use
// gives the setting's default and is copied, as it is, under
// "<setting>.unreadable" before the setting is next written.
class AppPreferences : public QObject {
    Q_OBJECT

public:
    // Opens the suite in `settings`, the application's one registry.
    AppPreferences(UserDefaultsRegistry& settings, const QString& suiteName, QObject* parent = nullptr);
    ~AppPreferences() override;

    // The name the object was built with, and the store it reads and writes: that
    // suite, or the standard defaults when the name is refused.
    QString suiteName() const;
    UserDefaults& defaults() const;

    // Developer mode: the environment variable MIREL_DEV is exactly "1". Read once.
    static bool isDev();
    static QString defaultSuiteName();
    static QString defaultVaultFolderName();

    // Default fonts are families every Debian desktop installs (fonts-dejavu),
    // so a picker names the font that is drawn; a stored name is kept as set.
    static inline const QString defaultBodyFontName = QStringLiteral("DejaVu Sans Mono");
    static constexpr double defaultBodyFontSize = 14;
    static inline const QString defaultMonoFontName = QStringLiteral("DejaVu Sans Mono");
    static constexpr double defaultMonoFontSize = 13;
    static inline const QString defaultHeadingFontName = QStringLiteral("DejaVu Sans");
    static inline const QString defaultTableFontName = QStringLiteral("DejaVu Sans Mono");
    static constexpr double defaultTableFontSize = 13;
    static constexpr double defaultTriggerPadding = 32;
    // Hot keys as macOS virtual key codes and modifier bits, as stored.
    static constexpr qint64 defaultToggleShadeKeyCode = 125;
    static constexpr quint64 defaultToggleShadeModifiers = 0x1C0000;
    static constexpr qint64 defaultStickyNoteKeyCode = 16;
    static constexpr quint64 defaultStickyNoteModifiers = 0x180000;
    static constexpr qint64 defaultNavigatorKeyCode = 31;
    static constexpr quint64 defaultNavigatorModifiers = 0x180000;

    static const AdaptiveColor& defaultInlineCodeColor();
    static const AdaptiveColor& defaultFenceCodeColor();
    static const AdaptiveColor& defaultInlineCodeBgColor();
    static const AdaptiveColor& defaultFenceCodeBgColor();

    // The number of workspace colours, and of the workspaces that the conversion
    // of the former tab groups builds.
    static constexpr qint64 tabGroupCount = AccentColors::colorCount;
    static const std::array<AccentColorPair, AccentColors::colorCount>& tabGroupColors();

    // The settings, in declaration order: the value in memory; the store is not read.

    // Fonts and zoom
    QString bodyFontName() const;
    double bodyFontSize() const;
    QString monoFontName() const;
    double monoFontSize() const;
    QString headingFontName() const;
    QString tableFontName() const;
    double tableFontSize() const;

    // Theme
    Theme theme() const;

    // Keyboard
    bool escToClose() const;

    // Shade trigger and global hot keys
    double triggerPadding() const;
    qint64 toggleShadeKeyCode() const;
    quint64 toggleShadeModifiers() const;
    qint64 stickyNoteKeyCode() const;
    quint64 stickyNoteModifiers() const;
    qint64 navigatorKeyCode() const;
    quint64 navigatorModifiers() const;

    // Navigator and the scroll direction
    NavigatorWindowMode navigatorWindowMode() const;
    qint64 navigatorFilesPerWorkspace() const;
    ScrollDirection scrollDirection() const;

    // Tables and zoom
    bool showTableRowLines() const;
    bool showTableColumnLines() const;
    bool tableStripedRows() const;
    TableAutoFormat tableAutoFormat() const;
    double zoomLevel() const;

    // Active workspace, start at login, window
    qint64 activeTabGroup() const;
    bool launchAtStartup() const;
    double chromeBorderWidth() const;
    NewNoteNaming newNoteNaming() const;
    WindowMaterial windowMaterial() const;
    bool windowTransparent() const;
    bool documentTransparent() const;
    bool floatingTransparent() const;
    bool tintEditorBackground() const;
    bool stickyNoteBorder() const;
    StickyCollapseSnap stickyCollapseSnap() const;

    // Note history
    bool revisionHistoryEnabled() const;
    bool noteHistoryEnabled() const;
    std::optional<QString> noteHistoryRepoPath() const;
    double noteHistoryInterval() const;
    qint64 noteHistoryMaxConcurrentLoads() const;
    double noteHistoryExternalDebounce() const;

    // Command-1 to 9, awning
    Cmd19Target cmd19Target() const;
    bool awningPullTab() const;
    double awningTabWidth() const;
    AwningStyle awningStyle() const;
    double awningInactiveOpacity() const;

    // Code blocks, margin, images
    bool codeBlockSoftWrap() const;
    qint64 codeBlockMaxWidth() const;
    bool codeBlockShowLangHeader() const;
    double codeBlockLineHeight() const;
    qint64 editorMargin() const;
    QString attachmentFolder() const;
    qint64 imageResizeStep() const;
    MultiImageDropMode multiImageDropMode() const;
    bool animateGifs() const;

    // External edits, checkboxes, continuation
    ConflictResolutionMode conflictResolutionMode() const;
    bool useSystemCheckbox() const;
    CheckboxStyle checkboxStyle() const;
    CheckboxColorMode checkboxColorMode() const;
    bool autoContinueLists() const;
    bool autoContinueCheckboxLists() const;
    bool autoContinueCheckboxes() const;
    bool autoContinueBlockquotes() const;
    bool parentCheckboxTracking() const;

    // Line numbers and whitespace marks
    bool lineNumbersInRaw() const;
    bool lineNumbersInEdit() const;
    bool lineNumbersInReadOnly() const;
    bool showWhitespaceInRaw() const;
    bool showWhitespaceInEdit() const;
    bool showWhitespaceInReadOnly() const;

    // Key bindings, vault and workspaces
    EditorShortcutOverrides editorShortcuts() const;
    FileSortMode fileSortMode() const;
    ManualOrders manualOrders() const;
    QList<FileTreeConfig> fileTrees() const;
    // Whether the settings hold the file trees at all, an empty list or one
    // that cannot be read included; a fresh settings store does not.
    bool hasStoredFileTrees() const;
    // What loading could not use and kept aside, as the user should be told it.
    const QStringList& loadNotices() const { return m_loadNotices; }
    // How many of the stored file trees are loaded; the rest are kept unloaded.
    static constexpr qsizetype maxLoadedFileTrees = 100;
    QList<WorkspaceConfig> workspaces() const;

    // Previews and code colours
    PreviewBackend previewBackend() const;
    AdaptiveColor inlineCodeColor() const;
    AdaptiveColor fenceCodeColor() const;
    AdaptiveColor inlineCodeBgColor() const;
    AdaptiveColor fenceCodeBgColor() const;
    CodeColorScope codeColorScope() const;

    // Assigning writes the value to the store at once and then signals.

    // Fonts and zoom
    void setBodyFontName(QString value);
    void setBodyFontSize(double value);
    void setMonoFontName(QString value);
    void setMonoFontSize(double value);
    void setHeadingFontName(QString value);
    void setTableFontName(QString value);
    void setTableFontSize(double value);

    // Theme
    void setTheme(Theme value);

    // Keyboard
    void setEscToClose(bool value);

    // Shade trigger and global hot keys
    void setTriggerPadding(double value);
    void setToggleShadeKeyCode(qint64 value);
    void setToggleShadeModifiers(quint64 value);
    void setStickyNoteKeyCode(qint64 value);
    void setStickyNoteModifiers(quint64 value);
    void setNavigatorKeyCode(qint64 value);
    void setNavigatorModifiers(quint64 value);

    // Navigator and the scroll direction
    void setNavigatorWindowMode(NavigatorWindowMode value);
    void setNavigatorFilesPerWorkspace(qint64 value);
    void setScrollDirection(ScrollDirection value);

    // Tables and zoom
    void setShowTableRowLines(bool value);
    void setShowTableColumnLines(bool value);
    void setTableStripedRows(bool value);
    void setTableAutoFormat(TableAutoFormat value);
    void setZoomLevel(double value);

    // Active workspace, start at login, window
    void setActiveTabGroup(qint64 value);
    void setLaunchAtStartup(bool value);
    void setChromeBorderWidth(double value);
    void setNewNoteNaming(NewNoteNaming value);
    void setWindowMaterial(WindowMaterial value);
    void setWindowTransparent(bool value);
    void setDocumentTransparent(bool value);
    void setFloatingTransparent(bool value);
    void setTintEditorBackground(bool value);
    void setStickyNoteBorder(bool value);
    void setStickyCollapseSnap(StickyCollapseSnap value);

    // Note history
    void setRevisionHistoryEnabled(bool value);
    void setNoteHistoryEnabled(bool value);
    void setNoteHistoryRepoPath(std::optional<QString> value);
    void setNoteHistoryInterval(double value);
    void setNoteHistoryMaxConcurrentLoads(qint64 value);
    void setNoteHistoryExternalDebounce(double value);

    // Command-1 to 9, awning
    void setCmd19Target(Cmd19Target value);
    void setAwningPullTab(bool value);
    void setAwningTabWidth(double value);
    void setAwningStyle(AwningStyle value);
    void setAwningInactiveOpacity(double value);

    // Code blocks, margin, images
    void setCodeBlockSoftWrap(bool value);
    void setCodeBlockMaxWidth(qint64 value);
    void setCodeBlockShowLangHeader(bool value);
    void setCodeBlockLineHeight(double value);
    void setEditorMargin(qint64 value);
    void setAttachmentFolder(QString value);
    void setImageResizeStep(qint64 value);
    void setMultiImageDropMode(MultiImageDropMode value);
    void setAnimateGifs(bool value);

    // External edits, checkboxes, continuation
    void setConflictResolutionMode(ConflictResolutionMode value);
    void setUseSystemCheckbox(bool value);
    void setCheckboxStyle(CheckboxStyle value);
    void setCheckboxColorMode(CheckboxColorMode value);
    void setAutoContinueLists(bool value);
    void setAutoContinueCheckboxLists(bool value);
    void setAutoContinueCheckboxes(bool value);
    void setAutoContinueBlockquotes(bool value);
    void setParentCheckboxTracking(bool value);

    // Line numbers and whitespace marks
    void setLineNumbersInRaw(bool value);
    void setLineNumbersInEdit(bool value);
    void setLineNumbersInReadOnly(bool value);
    void setShowWhitespaceInRaw(bool value);
    void setShowWhitespaceInEdit(bool value);
    void setShowWhitespaceInReadOnly(bool value);

    // Key bindings, vault and workspaces
    void setEditorShortcuts(EditorShortcutOverrides value);
    void setFileSortMode(FileSortMode value);
    void setManualOrders(ManualOrders value);
    void setFileTrees(QList<FileTreeConfig> value);
    void setWorkspaces(QList<WorkspaceConfig> value);

    // Previews and code colours
    void setPreviewBackend(PreviewBackend value);
    void setInlineCodeColor(AdaptiveColor value);
    void setFenceCodeColor(AdaptiveColor value);
    void setInlineCodeBgColor(AdaptiveColor value);
    void setFenceCodeBgColor(AdaptiveColor value);
    void setCodeColorScope(CodeColorScope value);

    // Font sizes the views use: base size plus zoom, never below 8 points.
    double effectiveBodyFontSize() const;
    double effectiveMonoFontSize() const;
    double effectiveTableFontSize() const;

    // Workspaces, addressed by position in `workspaces`. A position outside the
    // list is never an error: questions give their empty or default answer and
    // changes do nothing.
    QList<qint64> visibleWorkspaceIndices() const;
    qint64 tabGroupVisibleCount() const;
    // Shows the first n workspaces (at least one, at most all), one change per
    // workspace, and makes the first workspace active when the active one is hidden.
    void setTabGroupVisibleCount(qint64 count);
    // 0, 1, … up to the number of workspaces minus one: the list is the order.
    QList<qint64> tabGroupOrder() const;
    // Reorders the workspaces when the valid positions in `order` name each
    // workspace exactly once; otherwise nothing changes. The active group
    // moves with its workspace, and `tabGroupsReordered` tells who keeps
    // state by position (the tabs of each group) where each one went.
    void setTabGroupOrder(const QList<qint64>& order);
    // The active workspace, when `activeTabGroup` names one.
    std::optional<WorkspaceConfig> activeWorkspace() const;

    std::optional<QString> rootPath(qint64 index) const;
    // Links the workspace to the first tree rooted at `path`, or unlinks it when
    // there is no path or no such tree. Never creates a tree.
    void setRootPath(const std::optional<QString>& path, qint64 index);
    QSet<QString> starredPaths(qint64 index) const;
    void toggleStar(const QString& path, qint64 index);
    QString workspaceName(qint64 index) const;
    void setWorkspaceName(const QString& name, qint64 index);
    std::optional<QUrl> homePage(qint64 index) const;
    // No URL clears the home page.
    void setHomePage(const std::optional<QUrl>& url, qint64 index);
    void setManualOrder(const QStringList& names, const QString& folderPath);
    FolderScanSettings folderScanSettings() const;

    // The accent colour of the workspace at `index`, or of the active one.
    PaletteColor accentColor(std::optional<qint64> index = std::nullopt, bool hover = false) const;

    // The user's override of the action, else its default, else `disabled`.
    KeyBinding binding(EditorAction action) const;
    // Stores the binding as the action's override, whatever it is.
    void setBinding(const KeyBinding& binding, EditorAction action);
    // Forgets every override: the store then holds an empty JSON object.
    void resetEditorShortcuts();

signals:
    // After every assignment of any setting.
    void changed();

    // Fonts and zoom
    void bodyFontNameChanged(const QString& value);
    void bodyFontSizeChanged(double value);
    void monoFontNameChanged(const QString& value);
    void monoFontSizeChanged(double value);
    void headingFontNameChanged(const QString& value);
    void tableFontNameChanged(const QString& value);
    void tableFontSizeChanged(double value);

    // Theme
    void themeChanged(Theme value);

    // Keyboard
    void escToCloseChanged(bool value);

    // Shade trigger and global hot keys
    void triggerPaddingChanged(double value);
    void toggleShadeKeyCodeChanged(qint64 value);
    void toggleShadeModifiersChanged(quint64 value);
    void stickyNoteKeyCodeChanged(qint64 value);
    void stickyNoteModifiersChanged(quint64 value);
    void navigatorKeyCodeChanged(qint64 value);
    void navigatorModifiersChanged(quint64 value);

    // Navigator and the scroll direction
    void navigatorWindowModeChanged(NavigatorWindowMode value);
    void navigatorFilesPerWorkspaceChanged(qint64 value);
    void scrollDirectionChanged(ScrollDirection value);

    // Tables and zoom
    void showTableRowLinesChanged(bool value);
    void showTableColumnLinesChanged(bool value);
    void tableStripedRowsChanged(bool value);
    void tableAutoFormatChanged(TableAutoFormat value);
    void zoomLevelChanged(double value);

    // Active workspace, start at login, window
    void activeTabGroupChanged(qint64 value);
    void launchAtStartupChanged(bool value);
    void chromeBorderWidthChanged(double value);
    void newNoteNamingChanged(NewNoteNaming value);
    void windowMaterialChanged(WindowMaterial value);
    void windowTransparentChanged(bool value);
    void documentTransparentChanged(bool value);
    void floatingTransparentChanged(bool value);
    void tintEditorBackgroundChanged(bool value);
    void stickyNoteBorderChanged(bool value);
    void stickyCollapseSnapChanged(StickyCollapseSnap value);

    // Note history
    void revisionHistoryEnabledChanged(bool value);
    void noteHistoryEnabledChanged(bool value);
    void noteHistoryRepoPathChanged(const std::optional<QString>& value);
    void noteHistoryIntervalChanged(double value);
    void noteHistoryMaxConcurrentLoadsChanged(qint64 value);
    void noteHistoryExternalDebounceChanged(double value);

    // Command-1 to 9, awning
    void cmd19TargetChanged(Cmd19Target value);
    void awningPullTabChanged(bool value);
    void awningTabWidthChanged(double value);
    void awningStyleChanged(AwningStyle value);
    void awningInactiveOpacityChanged(double value);

    // Code blocks, margin, images
    void codeBlockSoftWrapChanged(bool value);
    void codeBlockMaxWidthChanged(qint64 value);
    void codeBlockShowLangHeaderChanged(bool value);
    void codeBlockLineHeightChanged(double value);
    void editorMarginChanged(qint64 value);
    void attachmentFolderChanged(const QString& value);
    void imageResizeStepChanged(qint64 value);
    void multiImageDropModeChanged(MultiImageDropMode value);
    void animateGifsChanged(bool value);

    // External edits, checkboxes, continuation
    void conflictResolutionModeChanged(ConflictResolutionMode value);
    void useSystemCheckboxChanged(bool value);
    void checkboxStyleChanged(CheckboxStyle value);
    void checkboxColorModeChanged(CheckboxColorMode value);
    void autoContinueListsChanged(bool value);
    void autoContinueCheckboxListsChanged(bool value);
    void autoContinueCheckboxesChanged(bool value);
    void autoContinueBlockquotesChanged(bool value);
    void parentCheckboxTrackingChanged(bool value);

    // Line numbers and whitespace marks
    void lineNumbersInRawChanged(bool value);
    void lineNumbersInEditChanged(bool value);
    void lineNumbersInReadOnlyChanged(bool value);
    void showWhitespaceInRawChanged(bool value);
    void showWhitespaceInEditChanged(bool value);
    void showWhitespaceInReadOnlyChanged(bool value);

    // Key bindings, vault and workspaces
    void editorShortcutsChanged(const EditorShortcutOverrides& value);
    void fileSortModeChanged(FileSortMode value);
    void manualOrdersChanged(const ManualOrders& value);
    void fileTreesChanged(const QList<FileTreeConfig>& value);
    void workspacesChanged(const QList<WorkspaceConfig>& value);
    // After an accepted reorder: for each new position, the position the
    // group came from.
    void tabGroupsReordered(const QList<qint64>& sources);

    // Previews and code colours
    void previewBackendChanged(PreviewBackend value);
    void inlineCodeColorChanged(const AdaptiveColor& value);
    void fenceCodeColorChanged(const AdaptiveColor& value);
    void inlineCodeBgColorChanged(const AdaptiveColor& value);
    void fenceCodeBgColorChanged(const AdaptiveColor& value);
    void codeColorScopeChanged(CodeColorScope value);

private:
    void load();
    void loadJsonSettings();
    void loadFileTrees();
    void holdUnreadableTrees(const QString& key);
    void holdTreesBeyondLimit();
    void loadWorkspaces();
    void loadCodeColors();
    template <typename Kind, typename T>
    void loadByKind(const QString& key, T& value);
    void markUnusable(const QString& key);
    // Writes (or, for an invalid value, removes) the key; an unusable stored
    // value is first copied aside.
    void writeSetting(const QString& key, const QVariant& stored);
    std::optional<QString> keepUnusableValue(const QString& key);
    template <typename Kind, typename T>
    QVariant storedForm(const T& value) const;
    template <typename Change>
    void changeWorkspace(qint64 index, Change change);

    QString m_suiteName;
    std::shared_ptr<UserDefaults> m_defaults;
    std::unique_ptr<SettingValues> m_values;
    // Stored key-binding entries that could not be read, written back unchanged.
    QJsonObject m_undecodedShortcuts;
    // Keys whose stored value loading could not use.
    QSet<QString> m_unusableKeys;
    QStringList m_loadNotices;
    // The stored trees past the ones loaded, written back after them unchanged.
    QList<FileTreeConfig> m_heldTrees;
};
