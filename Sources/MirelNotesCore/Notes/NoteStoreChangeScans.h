#pragma once

#include "DiffCountScanner.h"
#include "PreviewChangeScanner.h"

#include <QStringList>

#include <functional>

class NoteStore;

// The note store's scans of the navigator's tracked notes: which changed since
// they were last shown (PreviewChangeScanner) and how many lines each changed
// against its history (DiffCountScanner). Owned by the store, into whose
// `changedPreviewURLs`, `previewDiffCounts` and `isDiffScanActive` the scans
// publish.
class NoteStoreChangeScans {
public:
    explicit NoteStoreChangeScans(NoteStore& store);

    // Paths empty: every tracked file. The completion runs after publishing.
    void scanPreviewChanges(const QStringList& changedPaths, std::function<void()> completion = {});
    void scanDiffCounts();
    void cancelDiffScan();

private:
    void publishChanged(const QSet<QUrl>& changed, const QStringList& scope);
    void mergeDiffCounts(const QHash<QUrl, int>& counts);

    NoteStore& m_store;
    PreviewChangeScanner m_previewChangeScanner;
    DiffCountScanner m_diffCountScanner;
};
