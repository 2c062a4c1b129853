#include "EditorShortcutRow.h"

#include "CheckedBinding.h"
#include "EditorShortcutRecorder.h"
#include "PreferencesStyle.h"
#include "WidgetOpacity.h"

#include "MirelNotes/Ui/ToggleSwitch.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

EditorShortcutRow::EditorShortcutRow(EditorAction action, AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_action(action)
    , m_prefs(prefs)
    , m_title(new QLabel(displayName(action), this))
    , m_recorder(new EditorShortcutRecorder([&prefs, action] { return prefs.binding(action); },
                                            [&prefs, action](const KeyBinding& binding) {
                                                prefs.setBinding(binding, action);
                                            },
                                            this))
    , m_switch(new ToggleSwitch(displayName(action), this))
    , m_recorderFocus(m_recorder->focusPolicy())
{
    m_title->setFont(PreferencesStyle::body());
    m_title->setTextFormat(Qt::PlainText);
    m_recorder->setAccessibleName(displayName(action));
    // The tab redraws every row on each change of the preferences, so the
    // switch needs no change signal of its own.
    bindChecked(*m_switch, ValueBinding<bool>{[&prefs, action] { return prefs.binding(action).isEnabled; },
                                              [this](const bool& isEnabled) { setEnabledFlag(isEnabled); },
                                              {}});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    row->addWidget(m_recorder, 0, Qt::AlignVCenter);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    refresh();
}

// Dimmed rather than disabled: a disabled button would be drawn greyed out.
void EditorShortcutRow::refresh()
{
    const KeyBinding binding = m_prefs.binding(m_action);
    m_recorder->refreshTitle();
    setWidgetOpacity(*m_recorder, binding.isEnabled ? 1.0 : disabledOpacity);
    m_recorder->setAttribute(Qt::WA_TransparentForMouseEvents, !binding.isEnabled);
    m_recorder->setFocusPolicy(binding.isEnabled ? m_recorderFocus : Qt::NoFocus);
    if (!binding.isEnabled && m_recorder->hasFocus())
        m_recorder->clearFocus();
    const QSignalBlocker blocker(m_switch);
    m_switch->setChecked(binding.isEnabled);
}

// The binding as stored now, with only its enabled flag changed: the chord
// stays, also when it equals the default.
void EditorShortcutRow::setEnabledFlag(bool isEnabled)
{
    KeyBinding binding = m_prefs.binding(m_action);
    binding.isEnabled = isEnabled;
    m_prefs.setBinding(binding, m_action);
}
