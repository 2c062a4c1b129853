#pragma once

#include "ShortcutRecorder.h"

#include "MirelNotes/Platform/GlobalHotKeys.h"

#include <QWidget>

#include <functional>

class QLabel;

// One system-wide hot key in the Shortcuts tab: its title, the recorder of
// its chord and, while the system has not taken the chord, a short note under
// it that says why the keys do nothing.
class GlobalShortcutRow : public QWidget {
    Q_OBJECT

public:
    // Whether the hot key is registered now; empty where nothing registers
    // hot keys, which shows no note.
    using StateReader = std::function<GlobalHotKeys::State()>;

    // `onRecorded` runs after each recording, once both settings are written
    // and while the capture pop-up is still open; the note is read again
    // right after it.
    GlobalShortcutRow(const QString& title, ShortcutRecorder::Binding binding, std::function<void()> onRecorded,
                      StateReader state, QWidget* parent = nullptr);

    ShortcutRecorder& recorder() const { return *m_recorder; }
    QLabel& title() const { return *m_title; }
    // Hidden while the hot key is registered. Read when the row is made and
    // after each recording: the state changes only when the hot key is
    // registered again.
    QLabel& note() const { return *m_note; }

    // Why the keys of a hot key in that state do nothing; empty for registered.
    static QString stateNote(GlobalHotKeys::State state);

private:
    void showState();

    StateReader m_state;
    QLabel* m_title;
    ShortcutRecorder* m_recorder;
    QLabel* m_note;
};
