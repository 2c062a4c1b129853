#pragma once

#include <QObject>

class AppState;
class NoteStore;
class QWidget;

// Tells the note store's start-up notices (settings that could not be read,
// a notes folder that could not be made) in one warning toast once the
// shade is open and its content area shows, whatever it shows then: a note,
// Recent Notes or another page. The shade's window exists, a sliver high,
// long before the user opens it, so its being shown is not enough. Notices
// that come later are told at once while the area is on screen. Each notice
// is told once.
class StartUpNotices : public QObject {
    Q_OBJECT

public:
    // Longer than other toasts: a notice may name a folder and say what to do.
    static constexpr double toastSeconds = 8.0;

    StartUpNotices(NoteStore& store, AppState& state, QWidget& area, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tellWhenSeen();

    NoteStore& m_store;
    AppState& m_state;
    QWidget& m_area;
};
