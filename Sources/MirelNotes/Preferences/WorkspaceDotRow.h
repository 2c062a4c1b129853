#pragma once

#include "MirelNotes/Ui/GroupDotReorder.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppPreferences;
class PlainTextButton;
class QHBoxLayout;
class WorkspaceDot;

// The Workspaces tab's row of colour dots, one per position of the order,
// with "Reset Order", which puts the workspaces back in their first order
// (by colour). Dragging a dot onto another moves its workspace there
// the moment the drag enters that dot; a longer drag keeps moving the same
// workspace. Text dropped from another program that names a position moves
// the workspace at that position the same way. Between and beside the dots
// the row takes the drag too: our own dot goes to the place whose dot is
// nearest the pointer, so where a drag ends decides the place, whatever
// dots it crossed (or skipped) on the way. The widget the row sits on (the
// section's rounded panel) is part of the row as the user sees it: a drag
// over its margins, beside the first dot or below the dots, is taken too.
class WorkspaceDotRow : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceDotRow(AppPreferences& prefs, QWidget* parent = nullptr);

    const QList<WorkspaceDot*>& dots() const { return m_dots; }
    PlainTextButton& resetButton() const { return *m_reset; }

    // A drag of the dot at `position` begins and ends; the real drag runs
    // between the two (QDrag::exec).
    void beginDrag(qint64 position) { m_reorder.start(position); }
    void endDrag() { m_reorder.end(); }
    // The position of the dot being dragged from this row, none between drags.
    std::optional<qint64> draggingPosition() const { return m_reorder.dragging(); }
    // A drag carrying `text` entered the dot at `target`.
    void textEntered(qint64 target, const QString& text);

    // The place of the dot whose centre is nearest x (the left one of two as
    // near); the first and last places beyond the ends. None without dots.
    static std::optional<qint64> dropPlace(int x, const QList<int>& dotCentres);

    // A position written as an optional sign and ASCII digits, nothing else
    // (no blanks, no other digits), within the 64-bit range.
    static std::optional<qint64> positionFromText(const QString& text);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void takeDragsOn(QWidget* area);
    void movedTo(QDropEvent& event, QPoint at);
    void droppedAt(QDropEvent& event, QPoint at);
    void startDrag(qint64 position);
    void textDropped(qint64 target, const QString& text);
    void moveDraggedTo(qint64 place);
    std::optional<qint64> placeAt(int x) const;
    void showWorkspaces();
    void resetOrder();

    AppPreferences& m_prefs;
    GroupDotReorder m_reorder;
    QHBoxLayout* m_dotLayout;
    QList<WorkspaceDot*> m_dots;
    PlainTextButton* m_reset;
    QPointer<QWidget> m_dropArea; // the widget the row sits on
};
