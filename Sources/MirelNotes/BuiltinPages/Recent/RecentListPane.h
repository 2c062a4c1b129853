#pragma once

#include <QListView>
#include <QWidget>

#include <functional>
#include <optional>

class RecentListModel;
class QUrl;
struct RecentItem;

// The scrolling recent-notes list: one QListView over the flat rows, with the
// header of the bucket at the top pinned above the rows while they scroll.
class RecentListPane : public QWidget {
    Q_OBJECT

public:
    explicit RecentListPane(RecentListModel& rows, QWidget* parent = nullptr);

    QListView& list() { return *m_list; }
    // The label the pinned header shows; empty when the list is empty.
    QString pinnedLabel() const;
    // Centres the note's row, when it is listed.
    void scrollToNote(const QUrl& url);

signals:
    void tapped(const RecentItem& item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clicked(const QModelIndex& index);
    void updatePinnedHeader();

    RecentListModel& m_rows;
    QListView* m_list;
    QWidget* m_pinned;
    QString m_pinnedLabel;
};
