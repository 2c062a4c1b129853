#pragma once

#include "MirelNotesCore/Notes/RecentNotes.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QUrl>

#include <functional>
#include <optional>

// The recent-notes list flattened for one QListView: a header per day bucket,
// on the first workspace a sub-header per workspace section, and the rows.
class RecentListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum class Kind { bucketHeader, workspaceHeader, note };
    enum Role { kindRole = Qt::UserRole + 1, accentRole, pathRole, dateRole, selectedRole, bucketRole };

    struct Row {
        Kind kind = Kind::note;
        QString text;   // the bucket's label, the workspace's name or the note's display name
        QColor accent;  // the workspace's colour (sub-headers and rows)
        QString path;   // rows: the path inside the note's tree
        QString date;   // rows: the relative date
        std::optional<RecentItem> item; // rows only
        int bucket = 0; // the index of the bucket the row belongs to
    };

    // What the rows are built from.
    struct Inputs {
        QList<RecentItem> items; // the page's filtered items, in order
        bool allWorkspaces = false;
        int activeGroup = 0;
        bool showSubHeaders = true; // false when exactly one workspace is chosen
        QDateTime now;
        QLocale locale;
        std::function<QString(int)> workspaceName;
        // The colour of the workspace at a position: its own, wherever it stands.
        std::function<QColor(int)> workspaceColor;
        std::function<QString(const RecentItem&)> treePath;
    };

    static QList<Row> build(const Inputs& inputs);

    explicit RecentListModel(QObject* parent = nullptr);

    void setRows(QList<Row> rows);
    void setSelectedURL(const std::optional<QUrl>& url);
    const QList<Row>& rows() const { return m_rows; }
    // The row of the note; -1 when it is not listed.
    int rowOf(const QUrl& url) const;
    // The header row of the bucket the row belongs to.
    int headerOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<Row> m_rows;
    std::optional<QUrl> m_selected;
};
