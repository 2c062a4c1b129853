#pragma once

#include "MirelNotes/Ui/GroupDotReorder.h"

#include <QWidget>

#include <optional>

class AppPreferences;
class PlainTextButton;
class QHBoxLayout;
class WorkspaceDot;

// The Workspaces tab's row of colour dots, one per position of the order,
// with "Reset Order". Dragging a dot onto another moves its workspace there
// the moment the drag enters that dot; a longer drag keeps moving the same
// workspace. Text dropped from another program that names a position moves
// the workspace at that position the same way.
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
    // A drag carrying `text` entered the dot at `target`.
    void textEntered(qint64 target, const QString& text);

    // A position written as an optional sign and ASCII digits, nothing else
    // (no blanks, no other digits), within the 64-bit range.
    static std::optional<qint64> positionFromText(const QString& text);

private:
    void startDrag(qint64 position);
    void showWorkspaces();
    void resetOrder();

    AppPreferences& m_prefs;
    GroupDotReorder m_reorder;
    QHBoxLayout* m_dotLayout;
    QList<WorkspaceDot*> m_dots;
    PlainTextButton* m_reset;
};
