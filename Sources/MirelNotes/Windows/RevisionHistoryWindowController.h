#pragma once

#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Ui/RevisionHistoryOpener.h"
#include "MirelNotes/Ui/RevisionWindowControl.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class RevisionHistoryView;

// The one "Revision History" window: 660 × 540, closable and resizable, kept
// above the shade, centred when first made. The controller exists from start-up
// and registers itself as the opener and for the editor's Escape; the window is
// made on the first show. Closing only hides it; each show fills it with fresh
// content for the note selected at that moment.
class RevisionHistoryWindowController : public RevisionHistoryOpener, public RevisionWindowControl {
public:
    // The loader draws the pictures of the revisions' previews.
    explicit RevisionHistoryWindowController(const TextViewServices& textViews);
    ~RevisionHistoryWindowController() override;
    RevisionHistoryWindowController(const RevisionHistoryWindowController&) = delete;
    RevisionHistoryWindowController& operator=(const RevisionHistoryWindowController&) = delete;

    void show(NoteStore& store, AppState& appState) override;
    bool isWindowVisible() const override;
    void closeWindow() override;

    // None before the first show.
    QWidget* window() const { return m_window.get(); }
    RevisionHistoryView* view() const;

private:
    void makeWindow();

    TextViewServices m_textViews;
    std::unique_ptr<QWidget> m_window;
    QPointer<RevisionHistoryView> m_view;
};
