#include "ToolbarModel.h"

#include "MirelNotes/Platform/KeyNames.h"

#include "MirelNotesCore/Settings/KeyBinding.h"

#include <algorithm>
#include <cmath>

namespace ToolbarModel {

namespace {

constexpr quint64 command = KeyBinding::command;
constexpr quint64 option = KeyBinding::option;
constexpr quint64 control = KeyBinding::control;
constexpr quint64 shift = KeyBinding::shift;

// "Raw Markdown (⌃E)" as shown: "Raw Markdown (Super+E)".
QString withKeys(const QString& label, const char16_t* glyphKeys)
{
    return label + QStringLiteral(" (") + shortcutDisplayText(QString::fromUtf16(glyphKeys)) + QLatin1Char(')');
}

// A menu key as given, a character and modifiers: "Ctrl+Shift+N".
QString menuKeys(QChar key, quint64 modifiers)
{
    return shortcutModifierText(modifiers) + key.toUpper();
}

MenuItem item(Action action, const QString& title, const char* icon, QString keyText = {}, bool enabled = true)
{
    return {action, title, QString::fromLatin1(icon), std::move(keyText), enabled};
}

QString pick(bool condition, const char* whenOn, const char* whenOff)
{
    return QString::fromUtf8(condition ? whenOn : whenOff);
}

const char* windowModeIcon(bool isWindowMode)
{
    return isWindowMode ? "arrow.up.and.line.horizontal.and.arrow.down" : "macwindow";
}

double finite(double level)
{
    return std::isfinite(level) ? level : 0;
}

} // namespace

QString title(bool isDev)
{
    return isDev ? QStringLiteral("Mirel Notes (DEV)") : QStringLiteral("Mirel Notes");
}

Button sidebarToggle(const Snapshot& state)
{
    return {Action::toggleSidebar, QStringLiteral("sidebar.left"),
            pick(state.sidebarVisible, "Hide Notes List", "Show Notes List")};
}

QList<Button> actionButtons(const Snapshot& state)
{
    QList<Button> buttons;
    if (state.revisionHistoryEnabled)
        buttons.append({Action::revisionHistory, QStringLiteral("clock.arrow.circlepath"),
                        QStringLiteral("Revision History"), false, state.canShowRevisionHistory});
    buttons.append({Action::toggleRawMode, pick(state.rawMode, "doc.plaintext", "doc.richtext"),
                    withKeys(pick(state.rawMode, "WYSIWYG Mode", "Raw Markdown"), u"⌃E")});
    buttons.append({Action::toggleLineNumbers, QStringLiteral("list.number"), QStringLiteral("Toggle Line Numbers"),
                    lineNumbersShown(state)});
    buttons.append({Action::toggleReadOnly, pick(state.readOnly, "pencil.slash", "pencil"),
                    withKeys(pick(state.readOnly, "Enable Editing", "Read-Only Mode"), u"⌘E")});
    buttons.append({Action::togglePinned, pick(state.isPinned, "pin.fill", "pin"),
                    pick(state.isPinned, "Unpin (allow auto-close)", "Pin (stay on top)")});
    buttons.append({Action::tearOff, QStringLiteral("arrow.up.right.square"), QStringLiteral("Tear Off as Sticky Note")});
    buttons.append({Action::minimize, QStringLiteral("rectangle.compress.vertical"),
                    QStringLiteral("Minimize (hide toolbar & sidebar)")});
    buttons.append({Action::toggleWindowMode, QString::fromLatin1(windowModeIcon(state.isWindowMode)),
                    pick(state.isWindowMode, "Back to Shade", "Window Mode")});
    buttons.append({Action::closeShade, QStringLiteral("chevron.up"), QStringLiteral("Close (\u2191 scroll)")});
    return buttons;
}

LineNumberSetting lineNumberSetting(const Snapshot& state)
{
    if (state.rawMode)
        return LineNumberSetting::raw;
    return state.readOnly ? LineNumberSetting::readOnly : LineNumberSetting::edit;
}

bool lineNumbersShown(const Snapshot& state)
{
    switch (lineNumberSetting(state)) {
    case LineNumberSetting::raw:
        return state.lineNumbersInRaw;
    case LineNumberSetting::readOnly:
        return state.lineNumbersInReadOnly;
    case LineNumberSetting::edit:
        break;
    }
    return state.lineNumbersInEdit;
}

MinimizeTransition minimize(bool sidebarVisible)
{
    return {sidebarVisible, false, true};
}

QList<QList<MenuItem>> menuSections(const Snapshot& state)
{
    return {
        {item(Action::newNote, QStringLiteral("New Note"), "square.and.pencil", menuKeys(u'n', command)),
         item(Action::newFolder, QStringLiteral("New Folder"), "folder.badge.plus", menuKeys(u'n', command | shift)),
         item(Action::closeTab, QStringLiteral("Close Tab"), "xmark", menuKeys(u'w', command))},
        {item(Action::toggleSidebar, pick(state.sidebarVisible, "Hide Sidebar", "Show Sidebar"), "sidebar.left",
              menuKeys(u's', command | option)),
         item(Action::toggleRawMode, pick(state.rawMode, "WYSIWYG Mode", "Raw Markdown"),
              state.rawMode ? "doc.richtext" : "doc.plaintext", menuKeys(u'e', control)),
         item(Action::togglePinned, pick(state.isPinned, "Unpin", "Pin on Top"), state.isPinned ? "pin.slash" : "pin",
              menuKeys(u'p', command | shift)),
         item(Action::minimize, QStringLiteral("Minimize"), "rectangle.compress.vertical",
              menuKeys(u'm', command | shift)),
         item(Action::toggleWindowMode, pick(state.isWindowMode, "Shade Mode", "Window Mode"),
              windowModeIcon(state.isWindowMode))},
        {item(Action::zoomIn, QStringLiteral("Zoom In"), "plus.magnifyingglass", menuKeys(u'=', command)),
         item(Action::zoomOut, QStringLiteral("Zoom Out"), "minus.magnifyingglass", menuKeys(u'-', command)),
         item(Action::actualSize, QStringLiteral("Actual Size"), "1.magnifyingglass", menuKeys(u'0', command))},
        {item(Action::findReplace, QStringLiteral("Find & Replace"), "magnifyingglass", menuKeys(u'f', command)),
         item(Action::bold, QStringLiteral("Bold"), "bold", menuKeys(u'b', command)),
         item(Action::toggleCheckbox, QStringLiteral("Toggle Checkbox"), "checkmark.square", menuKeys(u't', command)),
         item(Action::codeBlock, QStringLiteral("Code Block"), "curlybraces", menuKeys(u'k', command | shift))},
        {item(Action::themePicker, QStringLiteral("Theme Picker"), "paintpalette", menuKeys(u't', command | option)),
         item(Action::preferences, QStringLiteral("Preferences\u2026"), "gearshape", menuKeys(u',', command)),
         item(Action::checkForUpdates, QStringLiteral("Check for Updates\u2026"), "arrow.down.circle", {},
              state.canCheckForUpdates),
         item(Action::keyboardShortcuts, QStringLiteral("Keyboard Shortcuts"), "keyboard", menuKeys(u'/', command))},
        // The windows a tray would offer, for desktops without one.
        {item(Action::navigator, QStringLiteral("Navigator"), "list.bullet", menuKeys(u'o', command | option)),
         item(Action::showLog, QStringLiteral("Show Log"), "doc.text")},
        {item(Action::version, versionTitle(state.appVersion), "info.circle", {}, false)},
        {item(Action::closeShade, QStringLiteral("Close Shade"), "chevron.up"),
         item(Action::quit, QStringLiteral("Quit Mirel Notes"), "power", menuKeys(u'q', command))},
    };
}

QString versionTitle(const QString& appVersion)
{
    return QStringLiteral("Mirel Notes ") + (appVersion.isEmpty() ? QStringLiteral("\u2014") : appVersion);
}

double zoomedIn(double level)
{
    return std::min(finite(level) + 1, zoomMaximum);
}

double zoomedOut(double level)
{
    return std::max(finite(level) - 1, zoomMinimum);
}

} // namespace ToolbarModel
