#pragma once

#include <QObject>
#include <QUrl>

#include <optional>

class NoteStore;

// Reordering tabs by dragging: remembers the tab being dragged, moves it in
// the store just before every tab the drag enters, and forgets it when the
// drag is dropped on a tab or ends anywhere else. A drag that this controller
// did not start (another view's, another application's) moves nothing.
class TabDragController : public QObject {
    Q_OBJECT

public:
    explicit TabDragController(NoteStore& store, QObject* parent = nullptr);

    const std::optional<QUrl>& draggingURL() const { return m_draggingURL; }

    void start(const QUrl& url);
    // The drag entered the tab at `target`; true when the tabs moved.
    bool enter(const QUrl& target);
    // Dropped on a tab, or the drag ended: either way the drag is over.
    void drop() { clear(); }
    void end() { clear(); }

signals:
    void draggingURLChanged(const std::optional<QUrl>& url);

private:
    void clear();

    NoteStore& m_store;
    std::optional<QUrl> m_draggingURL;
};
