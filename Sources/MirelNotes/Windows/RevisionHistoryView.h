#pragma once

#include "MirelNotes/Renderer/TextViewServices.h"

#include "NoteStoreRevisionHost.h"
#include "RevisionHistoryModel.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppPreferences;
class AppState;
class ConflictDiffModel;
class NoteStore;
class PreviewTextView;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RevisionTimeline;

// The revision-history window's content for the note selected when it is made:
// a header to step through the snapshots, choose preview or diff and restore;
// the snapshot's styled text or its diff against the one before; and a timeline
// of all snapshots. It only wires the widgets to its model.
class RevisionHistoryView : public QWidget {
    Q_OBJECT

public:
    RevisionHistoryView(NoteStore& store, AppState& appState, const TextViewServices& textViews, std::function<void()> onClose,
                        QWidget* parent = nullptr);

    const RevisionHistoryModel& model() const { return m_model; }
    QToolButton* olderButton() const { return m_older; }
    QToolButton* newerButton() const { return m_newer; }
    QAbstractButton* previewButton() const;
    QAbstractButton* diffButton() const;
    QPushButton* restoreButton() const { return m_restore; }
    QLabel* dateLabel() const { return m_date; }
    QLabel* triggerLabel() const { return m_trigger; }
    QLabel* versionLabel() const { return m_versions; }
    RevisionTimeline* timeline() const { return m_timeline; }
    PreviewTextView* preview() const { return m_preview; }
    QListView* diffList() const { return m_diffList; }
    QStackedWidget* content() const { return m_content; }
    QWidget* emptyState() const { return m_empty; }
    // The open confirmation, or null.
    QMessageBox* confirmation() const { return m_confirmation; }

signals:
    // The content shows another snapshot or mode.
    void contentShown();

private:
    QWidget* makeHeader();
    QWidget* makeEmptyState();
    QWidget* makeDiffPane();
    QWidget* makeTimeline();
    QToolButton* makeChevron(const QString& symbol, const QColor& color, int delta);
    QLabel* makeLabel(int pixelSize, QFont::Weight weight, const QColor& color);
    void applyBackground();
    void step(int delta);
    void pickIndex(int index);
    void chooseMode(bool showDiff);
    void confirmRestore();
    void runRestore();
    void refreshChrome();
    void showContent();

    const AppPreferences& m_prefs;
    NoteStoreRevisionHost m_host;
    RevisionHistoryModel m_model;
    std::function<void()> m_onClose;
    const bool m_dark;
    QToolButton* m_older = nullptr;
    QToolButton* m_newer = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_trigger = nullptr;
    QButtonGroup* m_modes = nullptr;
    QPushButton* m_restore = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_empty = nullptr;
    PreviewTextView* m_preview = nullptr;
    ConflictDiffModel* m_diffModel = nullptr;
    QListView* m_diffList = nullptr;
    RevisionTimeline* m_timeline = nullptr;
    QLabel* m_versions = nullptr;
    QPointer<QMessageBox> m_confirmation;
};
