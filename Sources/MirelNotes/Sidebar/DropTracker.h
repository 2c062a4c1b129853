#pragma once

#include "FileDropTarget.h"
#include "SidebarRow.h"

#include <QUrl>

#include <optional>

// Follows a drag over the sidebar's rows, apart from any widget. Qt gives the
// whole list one drop target, so a row's "entered" and "exited" come from the
// row under the pointer changing; each event gives the drop target to show,
// the action to propose, what to do with the pending auto-expansion and, for a
// drop, what the drop does.
//
// Folder rows take drops into the folder (a copy while Alt or Ctrl is held;
// Alt is this application's copy modifier, Ctrl the desktop's), and a
// closed folder opens after a wait. Note rows take drops only in manual order:
// more than 15 px below the row's top a dropped note goes after the row,
// otherwise before it. Other rows refuse drops.
class DropTracker {
public:
    static constexpr int insertAfterBelow = 15;

    struct Row {
        SidebarRow::Kind kind = SidebarRow::Kind::file;
        QUrl url;
        int y = 0;               // the pointer's offset below the row's top edge
        bool folderOpen = false; // folder rows: whether it shows its contents
        // Note rows: the note right after it in the same folder, if any.
        std::optional<QUrl> nextSibling;
        friend bool operator==(const Row&, const Row&) = default;
    };
    struct Input {
        Qt::KeyboardModifiers modifiers;
        bool manualMode = false;
    };
    enum class Expand { keep, schedule, cancel };

    // What a drop does: nothing, files into a folder, or one note put in place.
    struct Perform {
        enum class Kind { none, intoFolder, reorder };
        Kind kind = Kind::none;
        QUrl folder;                // intoFolder: the destination; reorder: the note's folder
        bool copy = false;          // intoFolder
        std::optional<QUrl> before; // reorder: the note to go before; none is the folder's end
        friend bool operator==(const Perform&, const Perform&) = default;
    };
    struct Step {
        std::optional<FileDropTarget> dropTarget;
        Qt::DropAction action = Qt::IgnoreAction;
        Expand expand = Expand::keep;
        std::optional<QUrl> expandFolder; // with Expand::schedule
        bool accepted = false;
        Perform perform;
        friend bool operator==(const Step&, const Step&) = default;
    };

    static bool isCopy(Qt::KeyboardModifiers modifiers);

    // The pointer over a row: entering it when it is not the row it was over.
    Step over(const Row& row, const Input& input);
    // The pointer left the row (to another row, off the list, or the drag ended).
    Step leave(const QUrl& row);
    // The drop on a row, at the pointer's place in it.
    Step drop(const Row& row, const Input& input);

    const std::optional<FileDropTarget>& dropTarget() const { return m_target; }
    const std::optional<QUrl>& currentRow() const { return m_row; }

private:
    Step enterFolder(const Row& row, const Input& input);
    Step enterNote(const Row& row, const Input& input);
    Step updateNote(const Row& row, const Input& input);
    Step dropOnNote(const Row& row) const;
    Step step(Qt::DropAction action, Expand expand = Expand::keep) const;

    std::optional<FileDropTarget> m_target;
    std::optional<QUrl> m_row;
};
