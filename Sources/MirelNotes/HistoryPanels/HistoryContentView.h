#pragma once

#include "MirelNotes/HistoryPanels/HistoryPicks.h"

#include "MirelNotesCore/History/UnifiedDiff.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QColor>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BusySpinner;
class DiffListModel;
class Hairline;
class HistoryDiffRowDelegate;
class PreviewHistorySource;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QStackedLayout;
class RevisionRowDelegate;
class RevisionTextCache;

// The history tab of the navigator's right sidebar: one note's versions,
// newest first, under a row for its current text; one or two picks are
// compared in a line diff below (computed on a worker), and a version picked
// alone can be handed back to the host to restore. The panel belongs to one note at
// a time: a new note drops its picks, rows and texts and starts afresh.
// Versions are read on workers, each at most once per note while the panel
// lives; only the latest comparison asked for is ever shown.
class HistoryContentView : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QUrl url;
        QList<NoteRevision> revisions; // newest first
        QString currentContent;
        QList<FileTreeConfig> fileTrees;
    };
    // The note's URL and the text of the version to restore over it.
    using RestoreAction = std::function<void(const QUrl& url, const QString& text)>;

    static constexpr int listMaximumHeight = 200;

    HistoryContentView(Inputs inputs, std::shared_ptr<PreviewHistorySource> history,
                                RestoreAction onRestore, QWidget* parent = nullptr);
    ~HistoryContentView() override;

    // New inputs from the host. Another note resets the panel; the first
    // non-empty list of versions of a note picks its newest version. Otherwise
    // the lists follow and the picks stay until the next tap; a comparison
    // with the current text follows a new current text.
    void setInputs(Inputs inputs);
    void setColors(bool dark, const QColor& accent);

    const Inputs& inputs() const { return m_inputs; }
    const HistoryPicks& picks() const { return m_picks; }
    const std::vector<DiffEntry>& diffEntries() const;
    QString diffLabel() const;
    bool isLoading() const { return m_loading; }

    QListWidget& revisionList() const { return *m_list; }
    QLabel& countLabel() const { return *m_count; }
    QLabel& titleLabel() const { return *m_title; }
    QPushButton& restoreButton() const { return *m_restore; }
    QLabel& emptyMessage() const { return *m_empty; }
    QListView& diffList() const { return *m_diffList; }
    BusySpinner& spinner() const { return *m_spinner; }

Q_SIGNALS:
    // A comparison's rows were shown (tests wait for it).
    void diffApplied();

private:
    struct DiffJob;
    struct DiffResult;

    void resetForNote();
    void selectLatest();
    void tapRow(const QString& id);
    bool comparesCurrentText() const;
    void recomputeDiff();
    static void runDiff(const DiffJob& job);
    void applyDiff(quint64 request, std::vector<DiffEntry> rows, const QString& title);
    void rebuildRows();
    void refreshPane();
    void restorePicked();

    Inputs m_inputs;
    std::shared_ptr<PreviewHistorySource> m_history;
    RestoreAction m_onRestore;
    std::shared_ptr<RevisionTextCache> m_texts;
    HistoryPicks m_picks;
    QString m_label;
    bool m_loading = false;
    bool m_listArrived = false;
    quint64 m_request = 0;
    bool m_dark = true;

    QList<Hairline*> m_hairlines;
    QListWidget* m_list;
    RevisionRowDelegate* m_rowDelegate;
    QLabel* m_count;
    QLabel* m_title;
    QPushButton* m_restore;
    QStackedLayout* m_paneStack;
    QWidget* m_rowsPage;
    QLabel* m_empty;
    QListView* m_diffList;
    DiffListModel* m_diffModel;
    HistoryDiffRowDelegate* m_diffDelegate;
    BusySpinner* m_spinner;
};
