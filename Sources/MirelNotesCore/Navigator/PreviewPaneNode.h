#pragma once

#include "DiffNavigation.h"
#include "NavigatorEnums.h"
#include "PreviewSources.h"

#include "MirelNotesCore/History/UnifiedDiff.h"
#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// The model of one preview pane: which note it shows, the note's text and
// structure, the diff of the note against its history (rows and one mark per
// line), the display mode, the spinner and render timings, and the view that
// shows it. A load reads the file and the history on a worker thread and
// publishes everything in one turn of the GUI thread; the next load cancels it.
// Every property announces only real changes. GUI thread only.
class PreviewPaneNode : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url NOTIFY urlChanged)
    Q_PROPERTY(std::optional<QString> content READ content NOTIFY contentChanged)
    Q_PROPERTY(PreviewMode previewMode READ previewMode WRITE setPreviewMode NOTIFY previewModeChanged)
    Q_PROPERTY(bool showSpinner READ showSpinner NOTIFY showSpinnerChanged)
    Q_PROPERTY(int revisionCount READ revisionCount NOTIFY revisionCountChanged)
    Q_PROPERTY(bool showLineNumbers READ showLineNumbers WRITE setShowLineNumbers NOTIFY showLineNumbersChanged)
    Q_PROPERTY(bool showDiffMarkers READ showDiffMarkers WRITE setShowDiffMarkers NOTIFY showDiffMarkersChanged)

public:
    struct Delays {
        std::chrono::milliseconds spinner{250};   // after a key-repeat load starts
        std::chrono::milliseconds seenHash{3000}; // a note counts as seen after this long
    };

    explicit PreviewPaneNode(QObject* parent = nullptr);
    PreviewPaneNode(Delays delays, QObject* parent);
    ~PreviewPaneNode() override;

    QUuid id() const { return m_id; }
    QUrl url() const { return m_url; }
    const std::optional<QString>& content() const { return m_content; }
    const std::optional<DocumentStructure>& structure() const { return m_structure; }
    const GutterMarks& lineMarks() const { return m_lineMarks; }
    const std::vector<DiffEntry>& diffEntries() const { return m_diffEntries; }
    PreviewMode previewMode() const { return m_previewMode; }
    bool showSpinner() const { return m_showSpinner; }
    int revisionCount() const { return m_revisionCount; }
    std::optional<double> lastRenderMs() const { return m_lastRenderMs; }
    std::optional<double> lastWallMs() const { return m_lastWallMs; }
    double selectionTime() const { return m_selectionTime; }
    std::optional<qint64> currentDiffIndex() const { return m_currentDiffIndex; }
    bool showLineNumbers() const { return m_showLineNumbers; }
    bool showDiffMarkers() const { return m_showDiffMarkers; }
    VisibleLines visibleLines() const { return m_visibleLines; }

    void setPreviewMode(PreviewMode mode);
    void setShowLineNumbers(bool show);
    void setShowDiffMarkers(bool show);
    void setVisibleLines(VisibleLines lines);
    void resetCurrentDiffIndex();

    // The view showing the pane; it must implement PreviewPaneViewHooks. Held
    // weakly and called only while it lives.
    void attachView(QObject* view);
    // The view rendered the pane's text in `ms` milliseconds (none when the
    // report carried no time: the shown time goes): the first render after a
    // load also gives the wall time since the load, and the spinner goes.
    void noteRendered(std::optional<double> ms);

    // Shows the note: resets at once, reads and diffs in the background,
    // publishes in one turn. The spinner shows only for key-repeat loads.
    void load(const QUrl& url, bool isKeyRepeat, const PreviewStores& stores, const QList<FileTreeConfig>& fileTrees);
    // Stops the current load before it publishes.
    void cancelLoad();

    void navigateDiff(bool forward);
    void scrollToNearestDiffAbove();
    void scrollToNearestDiffBelow();
    qint64 diffAboveCount() const;
    qint64 diffBelowCount() const;
    QList<DiffMarkKind> diffMarkKinds(bool above) const;

Q_SIGNALS:
    void urlChanged();
    void contentChanged();
    void structureChanged();
    void lineMarksChanged();
    void diffEntriesChanged();
    void previewModeChanged();
    void showSpinnerChanged();
    void revisionCountChanged();
    void lastRenderMsChanged();
    void lastWallMsChanged();
    void selectionTimeChanged();
    void currentDiffIndexChanged();
    void showLineNumbersChanged();
    void showDiffMarkersChanged();
    void visibleLinesChanged();

private:
    struct Result;
    struct Job;
    static void runLoad(const Job& job);
    void publish(const std::shared_ptr<std::atomic<bool>>& cancelled, Result result, const PreviewStores& stores,
                 const QList<FileTreeConfig>& fileTrees);
    void publishCount(const std::shared_ptr<std::atomic<bool>>& cancelled, const PreviewStores& stores, int count);
    void resetForLoad(const QUrl& url);
    void hideSpinner();
    void setShowSpinner(bool show);
    void setLineMarks(GutterMarks marks);
    void centreLine(qint64 line);
    PreviewPaneViewHooks* view() const;

    const QUuid m_id = QUuid::createUuid();
    Delays m_delays;
    QUrl m_url;
    std::optional<QString> m_content;
    std::optional<DocumentStructure> m_structure;
    GutterMarks m_lineMarks;
    std::vector<DiffEntry> m_diffEntries;
    PreviewMode m_previewMode = PreviewMode::preview;
    bool m_showSpinner = false;
    int m_revisionCount = 0;
    std::optional<double> m_lastRenderMs;
    std::optional<double> m_lastWallMs;
    double m_selectionTime = 0;
    std::optional<qint64> m_currentDiffIndex;
    bool m_showLineNumbers = false;
    bool m_showDiffMarkers = false;
    VisibleLines m_visibleLines;

    QPointer<QObject> m_view;
    std::shared_ptr<std::atomic<bool>> m_loadCancelled;
    QTimer m_spinnerTimer;
    QTimer m_hashTimer;
    std::function<void()> m_hashWork;
};
