#include "GlobalShortcutRow.h"

#include "PreferencesStyle.h"

#include "MirelNotes/Ui/LiteralAmpersands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

GlobalShortcutRow::GlobalShortcutRow(const QString& title, ShortcutRecorder::Binding binding,
                                     std::function<void()> onRecorded, StateReader state, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(state))
    , m_title(new QLabel(literalAmpersands(title), this))
    , m_note(new QLabel(this))
{
    // The recorder runs this from its own copy; the row may be gone by the
    // time the hot key has been registered again.
    m_recorder = new ShortcutRecorder(
        std::move(binding),
        [row = QPointer<GlobalShortcutRow>(this), onRecorded = std::move(onRecorded)] {
            if (onRecorded)
                onRecorded();
            if (row)
                row->showState();
        },
        this);
    m_recorder->setAccessibleName(title);
    m_title->setFont(PreferencesStyle::body());
    m_title->setBuddy(m_recorder);
    m_note->setFont(PreferencesStyle::caption());
    m_note->setWordWrap(true);
    PreferencesStyle::setTone(*m_note, PreferencesStyle::Tone::secondary);

    auto* line = new QHBoxLayout;
    line->addWidget(m_title, 1);
    line->addWidget(m_recorder, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addLayout(line);
    column->addWidget(m_note);
    showState();
}

QString GlobalShortcutRow::stateNote(GlobalHotKeys::State state)
{
    switch (state) {
    case GlobalHotKeys::State::registered:
        return {};
    case GlobalHotKeys::State::unregistered:
        return QStringLiteral("Not registered");
    case GlobalHotKeys::State::unknownKey:
        return QStringLiteral("Unknown key on this keyboard");
    case GlobalHotKeys::State::inUse:
        return QStringLiteral("In use by another program or shortcut");
    case GlobalHotKeys::State::unavailable:
        return QStringLiteral("Global shortcuts need an X11 session and a keyboard with these modifiers");
    }
    return {};
}

void GlobalShortcutRow::showState()
{
    const QString text = m_state ? stateNote(m_state()) : QString();
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}
