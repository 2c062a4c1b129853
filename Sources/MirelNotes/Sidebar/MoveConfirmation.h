#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class NoteStore;
class QMessageBox;
class QWidget;
class SidebarState;

// The "Move" question of a drag and drop: up while the sidebar state holds a
// pending drop. "Move" moves the sources into the destination through the
// store; any way of closing it clears the pending drop. Opened without a
// nested event loop, so the drag that set it can finish.
class MoveConfirmation : public QObject {
    Q_OBJECT

public:
    MoveConfirmation(NoteStore& store, SidebarState& state, QWidget* dialogParent);
    ~MoveConfirmation() override;

    static QString message(const QList<QUrl>& sources, const QUrl& destination);

    // The open question, for tests; null while none is up.
    QMessageBox* dialog() const;

private:
    void follow();
    void open();
    void answer(bool move);

    NoteStore& m_store;
    SidebarState& m_state;
    QPointer<QWidget> m_dialogParent;
    QPointer<QMessageBox> m_box;
};
