#pragma once

#include "MirelNotes/HistoryPanels/HistoryContentView.h"

#include "MirelNotesCore/Markdown/DocumentStructure.h"
#include "MirelNotesCore/Navigator/NavigatorEnums.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class Hairline;
class LogStore;
class LogPanelView;
class NoteOutlineView;
class QToolButton;
class QVBoxLayout;
class SidebarEmptyState;
class SidebarPill;

// The navigator's right sidebar: pills for History, Outline and Log, a close
// button, a hairline and the chosen tab's content. It keeps no state of its
// own: a click only reports it, and the host hands the new inputs back. Each
// change of tab builds the content anew, so a history pick or a log filter
// never outlives its tab. Its colours come from the theme and follow it.
class OutlineLogSidebar : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        NavigatorSidebarTab tab = NavigatorSidebarTab::history;
        std::optional<QUrl> historyURL; // none without a selected note
        QList<NoteRevision> historyRevisions;
        QString historyCurrentContent;
        QList<FileTreeConfig> fileTrees;
        std::optional<DocumentStructure> structure; // none without a loaded preview
    };
    struct Actions {
        std::function<void(NavigatorSidebarTab)> onTabChange;
        std::function<void()> onClose;
        HistoryContentView::RestoreAction onRestore;
        std::function<void(int line)> onScrollToLine;
    };

    OutlineLogSidebar(AppPreferences& prefs, std::shared_ptr<PreviewHistorySource> history, LogStore& log,
                          Actions actions, Inputs inputs, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    // The colour scheme of the labels inside; the container sets it.
    void setDark(bool dark);
    bool isDark() const { return m_dark; }

    const Inputs& inputs() const { return m_inputs; }
    SidebarPill& pill(NavigatorSidebarTab tab) const;
    QToolButton& closeButton() const { return *m_close; }
    QWidget* content() const { return m_content; }
    HistoryContentView* historyView() const;
    NoteOutlineView* outlineView() const;
    LogPanelView* logView() const;
    SidebarEmptyState* emptyState() const;

    // The theme's colours as the sidebar paints them.
    QColor themeBg() const;
    QColor themeFg() const;
    QColor themeDim() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildContent();
    void recolour();
    bool contentMatches() const;

    AppPreferences& m_prefs;
    std::shared_ptr<PreviewHistorySource> m_history;
    LogStore& m_log;
    Actions m_actions;
    Inputs m_inputs;
    bool m_dark = true;
    std::array<SidebarPill*, 3> m_pills{};
    QToolButton* m_close;
    Hairline* m_hairline;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
};
