#pragma once

#include <QList>
#include <QString>

#include <tuple>
#include <QWidget>

class QHBoxLayout;
class RecentChip;
class RecentPageModel;
class RecentWorkspaceDot;

// The first workspace's filter of the recent-notes list: "All", then one dot
// per visible workspace in display order; several dots can be chosen at once.
class RecentFilterBar : public QWidget {
    Q_OBJECT

public:
    explicit RecentFilterBar(RecentPageModel& model, QWidget* parent = nullptr);

    RecentChip& allChip() const { return *m_all; }
    const QList<RecentWorkspaceDot*>& dots() const { return m_dots; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Makes the dots anew for the visible workspaces.
    void rebuildDots();
    void filtersChanged();
    // The visible workspaces with their names and colour indices, in display
    // order: a reorder of unnamed workspaces changes only the colours.
    QList<std::tuple<qint64, QString, qint64>> shownWorkspaces() const;
    void followPreferences();

    RecentPageModel& m_model;
    QHBoxLayout* m_row;
    RecentChip* m_all;
    QList<RecentWorkspaceDot*> m_dots;
    QList<std::tuple<qint64, QString, qint64>> m_shown;
};
