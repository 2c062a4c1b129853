#include "ShortcutsTab.h"

#include "ChoiceBinding.h"
#include "EditorShortcutRow.h"
#include "GlobalShortcutRow.h"
#include "PreferencesSection.h"
#include "SettingRadioGroup.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <span>

namespace {

// A recordable hot key: its row's title, its id among the hot keys, its two
// settings and the announcement that has the application register it again.
struct ShortcutsTabHotKey {
    const char* title;
    int id;
    QLatin1String notification;
    qint64 (AppPreferences::*keyCode)() const;
    void (AppPreferences::*setKeyCode)(qint64);
    quint64 (AppPreferences::*modifiers)() const;
    void (AppPreferences::*setModifiers)(quint64);
};

const ShortcutsTabHotKey shortcutsTabHotKeys[] = {
    {"Toggle shade", GlobalHotKeys::toggleShadeId, Notifications::globalHotkeyChanged,
     &AppPreferences::toggleShadeKeyCode, &AppPreferences::setToggleShadeKeyCode,
     &AppPreferences::toggleShadeModifiers, &AppPreferences::setToggleShadeModifiers},
    {"New floating note", GlobalHotKeys::stickyNoteId, Notifications::stickyNoteHotkeyChanged,
     &AppPreferences::stickyNoteKeyCode, &AppPreferences::setStickyNoteKeyCode,
     &AppPreferences::stickyNoteModifiers, &AppPreferences::setStickyNoteModifiers},
    {"Navigator", GlobalHotKeys::navigatorId, Notifications::navigatorHotkeyChanged,
     &AppPreferences::navigatorKeyCode, &AppPreferences::setNavigatorKeyCode,
     &AppPreferences::navigatorModifiers, &AppPreferences::setNavigatorModifiers},
};

// The editor sections, each named where its first action comes in the
// actions' declaration order.
struct ShortcutsTabEditorSection {
    EditorAction first;
    const char* title;
};

const ShortcutsTabEditorSection shortcutsTabEditorSections[] = {
    {EditorAction::bold, "Formatting"},
    {EditorAction::closeWindow, "Editor"},
    {EditorAction::nextTab, "Navigation"},
    {EditorAction::zoomIn, "Zoom"},
    {EditorAction::heading1, "Headings"},
    {EditorAction::navigatorShowInFinder, "Navigator"},
};

const char* editorSectionStartingAt(EditorAction action)
{
    for (const ShortcutsTabEditorSection& section : shortcutsTabEditorSections) {
        if (section.first == action)
            return section.title;
    }
    return nullptr;
}

ShortcutRecorder::Binding shortcutsTabHotKeyBinding(AppPreferences& prefs, const ShortcutsTabHotKey& hotKey)
{
    return {
        [&prefs, getter = hotKey.keyCode] { return (prefs.*getter)(); },
        [&prefs, setter = hotKey.setKeyCode](qint64 value) { (prefs.*setter)(value); },
        [&prefs, getter = hotKey.modifiers] { return (prefs.*getter)(); },
        [&prefs, setter = hotKey.setModifiers](quint64 value) { (prefs.*setter)(value); },
    };
}

} // namespace

ShortcutsTab::ShortcutsTab(AppPreferences& prefs, HotKeyStateReader hotKeyState, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
    , m_hotKeyState(std::move(hotKeyState))
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(18);
    column->addWidget(globalSection());
    column->addWidget(cmd19Section());
    for (PreferencesSection* section : editorSections())
        column->addWidget(section);
    column->addWidget(restoreSection());
    column->addStretch(1);
    // One connection for every row: a change made anywhere, by this tab or
    // elsewhere, redraws them all.
    connect(&m_prefs, &AppPreferences::changed, this, &ShortcutsTab::refresh);
}

PreferencesSection* ShortcutsTab::globalSection()
{
    auto* section = new PreferencesSection(QStringLiteral("Global keyboard shortcuts"), this);
    for (const ShortcutsTabHotKey& hotKey : shortcutsTabHotKeys) {
        GlobalShortcutRow::StateReader state;
        if (m_hotKeyState)
            state = [reader = m_hotKeyState, id = hotKey.id] { return reader(id); };
        // No sender and no user info: the application reads the two settings.
        const auto announce = [notification = QString(hotKey.notification)] {
            NotificationCenter::defaultCenter().post(notification);
        };
        m_globalRows.append(section->add(new GlobalShortcutRow(QString::fromLatin1(hotKey.title),
                                                               shortcutsTabHotKeyBinding(m_prefs, hotKey), announce,
                                                               std::move(state), &section->panel())));
    }
    return section;
}

PreferencesSection* ShortcutsTab::cmd19Section()
{
    auto* section = new PreferencesSection(shortcutDisplayText(u"⌘1–9"), this);
    const std::span<const Cmd19Target> cases = cmd19TargetCases();
    const QList<Cmd19Target> targets(cases.begin(), cases.end());
    QStringList names;
    for (const Cmd19Target target : targets)
        names.append(displayName(target));
    m_cmd19Choice = section->add(new SettingRadioGroup(
        {}, names,
        choiceIndex(bindSetting(m_prefs, &AppPreferences::cmd19Target, &AppPreferences::setCmd19Target,
                                &AppPreferences::cmd19TargetChanged),
                    targets),
        0, &section->panel()));
    // The picker's label is not shown; it still names the group for
    // assistive technology.
    m_cmd19Choice->setAccessibleName(shortcutDisplayText(u"⌘1–9 switches"));
    return section;
}

QList<PreferencesSection*> ShortcutsTab::editorSections()
{
    QList<PreferencesSection*> sections;
    for (const EditorAction action : editorActionCases()) {
        if (const char* title = editorSectionStartingAt(action); title || sections.isEmpty())
            sections.append(new PreferencesSection(QString::fromLatin1(title), this));
        PreferencesSection& section = *sections.last();
        m_editorRows.append(section.add(new EditorShortcutRow(action, m_prefs, &section.panel())));
    }
    return sections;
}

PreferencesSection* ShortcutsTab::restoreSection()
{
    auto* section = new PreferencesSection({}, this);
    m_restoreDefaults = new QPushButton(QStringLiteral("Restore Default Shortcuts"), &section->panel());
    // At once and without asking: the hot keys and the Ctrl+1-9 choice stay.
    connect(m_restoreDefaults, &QPushButton::clicked, this, [this] { m_prefs.resetEditorShortcuts(); });
    auto* row = new QWidget(&section->panel());
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(m_restoreDefaults);
    line->addStretch(1);
    section->add(row);
    return section;
}

void ShortcutsTab::refresh()
{
    for (GlobalShortcutRow* row : std::as_const(m_globalRows))
        row->recorder().refreshTitle();
    for (EditorShortcutRow* row : std::as_const(m_editorRows))
        row->refresh();
}
