#pragma once

#include "NavigatorRow.h"

#include <QAbstractListModel>
#include <QHash>

#include <optional>

class NavigatorViewState;

// The results list's rows: the view state's filtered notes, one row each,
// with whether each note's file exists. Existence is asked once per note when
// the list is refreshed (the folder watch reports deletions and refreshes
// it), so painting rows never touches the file system. A row's flags are read
// from the view state and the store when the row is asked for.
class NavigatorResultsModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit NavigatorResultsModel(NavigatorViewState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Takes the filtered notes again. With `recheckFiles` every note's file is
    // asked afresh, else only notes the list has not seen. The model resets
    // only when the listed notes or their order changed.
    void refresh(bool recheckFiles);
    // Every row again: a flag, a set or a count changed, not the list.
    void rowsChanged();

    const QList<RecentItem>& items() const { return m_items; }
    NavigatorRow row(int index) const;
    std::optional<int> indexOf(const QUrl& url) const;

    // Off, a row asks the file system at every read (for measuring the cache).
    void setCachesExistence(bool caches) { m_cachesExistence = caches; }

private:
    bool fileExists(const QUrl& url) const;

    NavigatorViewState& m_state;
    QList<RecentItem> m_items;
    QHash<QUrl, bool> m_exists;
    bool m_cachesExistence = true;
};
