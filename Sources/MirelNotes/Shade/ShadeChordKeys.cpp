#include "ShadeChordKeys.h"

#include "MirelNotes/Platform/KeyCodeMap.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/EditorAction.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace {

// The binding's key as Qt names it on a U.S. layout, as the shortcut sheet
// shows it; none for a binding switched off or a key Qt has no name for.
QKeySequence sequenceOf(const KeyBinding& binding)
{
    const std::optional<KeyCodeEntry> entry =
        binding.isDisabled() ? std::nullopt : KeyCodeMap::entryForMacCode(binding.keyCode);
    if (!entry || entry->qtKey == Qt::Key_unknown)
        return {};
    Qt::KeyboardModifiers modifiers = KeyCodeMap::qtModifiers(binding.modifiers);
    if (entry->keypad)
        modifiers |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(entry->qtKey)));
}

} // namespace

ShadeChordKeys::ShadeChordKeys(QWidget& host, AppState& appState, AppPreferences& prefs)
    : QObject(&host)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_themePicker(addChord(host))
    , m_shortcutSheet(addChord(host))
    , m_nextTab(addChord(host))
    , m_previousTab(addChord(host))
{
    connect(m_themePicker, &QAction::triggered, this,
            [this] { m_appState.setShowThemePicker(!m_appState.showThemePicker()); });
    connect(m_shortcutSheet, &QAction::triggered, this,
            [this] { m_appState.setShowKeyboardShortcuts(!m_appState.showKeyboardShortcuts()); });
    // Posted as the editor posts them, so the tab commands step from a page
    // tab as from a note.
    connect(m_nextTab, &QAction::triggered, this,
            [] { NotificationCenter::defaultCenter().post(Notifications::switchToNextTab); });
    connect(m_previousTab, &QAction::triggered, this,
            [] { NotificationCenter::defaultCenter().post(Notifications::switchToPreviousTab); });
    connect(&m_prefs, &AppPreferences::changed, this, &ShadeChordKeys::applyBindings);
    applyBindings();
}

QAction* ShadeChordKeys::addChord(QWidget& host)
{
    auto* action = new QAction(&host);
    action->setShortcutContext(Qt::WindowShortcut); // also with the focus on the window itself
    host.addAction(action);
    return action;
}

void ShadeChordKeys::applyBindings()
{
    m_themePicker->setShortcut(sequenceOf(m_prefs.binding(EditorAction::toggleThemePicker)));
    m_shortcutSheet->setShortcut(sequenceOf(m_prefs.binding(EditorAction::toggleShortcutsOverlay)));
    m_nextTab->setShortcut(sequenceOf(m_prefs.binding(EditorAction::nextTab)));
    m_previousTab->setShortcut(sequenceOf(m_prefs.binding(EditorAction::prevTab)));
}
