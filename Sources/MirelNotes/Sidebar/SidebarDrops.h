#pragma once

#include "DropTracker.h"
#include "RowDropHandler.h"

#include <QObject>
#include <QTimer>

#include <optional>

struct FileListContext;

// Takes the drags over the sidebar's rows. Files dropped on a folder are
// copied there at once (Alt or Ctrl held at the drop) or wait, as the pending
// drop, for the "Move" question; a note dropped on a note in manual order takes
// its place in the folder's order. A closed folder under a drag opens after a
// wait. Every change of the vault goes through the store, and none happens
// inside the drop event: the program a drag comes from waits for the drop to
// finish, so the work and the question come at the next turn of the event loop.
class SidebarDrops : public QObject, public RowDropHandler {
    Q_OBJECT

public:
    static constexpr int expandDelayMs = 800;

    explicit SidebarDrops(FileListContext& context, QObject* parent = nullptr);

    Qt::DropAction dragOver(const SidebarRow& row, const QRect& rowRect, const QDropEvent& event) override;
    void dragLeft(const QUrl& row) override;
    Qt::DropAction drop(const SidebarRow& row, const QRect& rowRect, const QDropEvent& event,
                        const QList<SidebarRow>& rows) override;

    // Copies the dropped files into the folder, or asks before moving them.
    void handleDrop(const QList<QUrl>& urls, const QUrl& folder, bool copy);
    // Puts the dropped note before `before` (none: at the end) in its folder.
    void handleFileReorder(const QList<QUrl>& urls, const std::optional<QUrl>& before, const QUrl& folder);

    // The wait before a hovered folder opens; tests shorten it.
    void setExpandDelay(int milliseconds) { m_expandTimer.setInterval(milliseconds); }
    const QTimer& expandTimer() const { return m_expandTimer; }
    // The folder that opens when the wait is over; none while nothing waits.
    const std::optional<QUrl>& expandingFolder() const { return m_expandFolder; }

private:
    DropTracker::Row trackedRow(const SidebarRow& row, const QRect& rowRect, const QDropEvent& event) const;
    DropTracker::Input input(const QDropEvent& event) const;
    void apply(const DropTracker::Step& step);
    void perform(const DropTracker::Perform& perform, const QList<QUrl>& urls);
    void expand();

    FileListContext& m_context;
    DropTracker m_tracker;
    QTimer m_expandTimer;
    std::optional<QUrl> m_expandFolder;
};
