#pragma once

#include "MirelNotes/Ui/SpinnerCard.h"
#include "MirelNotesCore/Navigator/PreviewSources.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppPreferences;
class AppState;
class ImageLoader;
class FloatingPill;
class GutterAttachment;
class Hairline;
class MarkdownPreviewRouter;
class DiffContentView;
class NavigatorViewSettings;
class NoteStore;
class PaneEmptyState;
class PaneHeader;
class PreviewPaneNode;
class QStackedWidget;

// The view of one navigator preview pane: a header with the note's name,
// folder, render timings and controls; a hairline; and the note, rendered or
// raw through the read-only preview (with a gutter of line numbers and change
// marks, a spinner while a slow load is pending and two pills that count and
// jump to the changes above and below), or as its diff rows. Everything it
// shows and changes lives in the pane's node; the view keeps none of it.
class SinglePreviewPane : public QWidget, public PreviewPaneViewHooks {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onClose;
        std::function<void()> onNewTab;
        // Without it the open-in-window button is hidden.
        std::function<void()> onOpenInWindow;
    };

    // The diff list scrolls to its first change as `settings` say.
    SinglePreviewPane(PreviewPaneNode& node, NoteStore& store, AppPreferences& prefs, AppState& appState,
                      ImageLoader& images, const NavigatorViewSettings& settings, bool isOnly, Actions actions,
                      QWidget* parent = nullptr);
    ~SinglePreviewPane() override;

    // The navigator's only tab has no close button.
    void setIsOnly(bool isOnly);

    void centreOnOffset(qsizetype offset) override;
    void setGutterMarks(const GutterMarks& marks) override;

    // The parts, for the window that hosts the pane and for tests.
    PaneHeader& header() const { return *m_header; }
    MarkdownPreviewRouter* preview() const;
    DiffContentView* diffList() const;
    GutterAttachment& gutters() const { return *m_gutters; }
    FloatingPill& topPill() const { return *m_topPill; }
    FloatingPill& bottomPill() const { return *m_bottomPill; }
    SpinnerCard& spinner() const { return *m_spinner; }

    static constexpr int firstChangeDelayMs = 100;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireNode();
    void wireControls();
    void wireStores();
    void observeRenders();
    void showNote();
    void showContent();
    void showPreview();
    void showDiffList();
    void refreshControls();
    void refreshOverlays();
    void placeOverlays();
    void applyTheme();
    void onNewMarks();

    PreviewPaneNode& m_node;
    NoteStore& m_store;
    AppPreferences& m_prefs;
    AppState& m_appState;
    ImageLoader& m_images;
    const NavigatorViewSettings& m_settings;
    bool m_isOnly;
    Actions m_actions;
    GutterAttachment* m_gutters;
    PaneEmptyState* m_emptyState;
    PaneHeader* m_header;
    Hairline* m_divider;
    QWidget* m_contentArea;
    QStackedWidget* m_pages;
    QWidget* m_blankPage;
    QPointer<MarkdownPreviewRouter> m_router;
    QPointer<DiffContentView> m_diffList;
    SpinnerCard* m_spinner;
    FloatingPill* m_topPill;
    FloatingPill* m_bottomPill;
};
