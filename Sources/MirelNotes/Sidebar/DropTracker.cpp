#include "DropTracker.h"

#include "MirelNotesCore/Notes/FileNode.h"

#include <QFileInfo>

namespace {

using Kind = FileDropTarget::Kind;

bool names(const std::optional<FileDropTarget>& target, const QUrl& url)
{
    return target && target->url == url;
}

} // namespace

bool DropTracker::isCopy(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testAnyFlags(Qt::AltModifier | Qt::ControlModifier);
}

DropTracker::Step DropTracker::step(Qt::DropAction action, Expand expand) const
{
    Step result;
    result.dropTarget = m_target;
    result.action = action;
    result.accepted = action != Qt::IgnoreAction;
    result.expand = expand;
    return result;
}

DropTracker::Step DropTracker::over(const Row& row, const Input& input)
{
    Expand left = Expand::keep;
    if (m_row && *m_row != row.url)
        left = leave(*m_row).expand;
    const bool entering = m_row != row.url;
    m_row = row.url;
    Step result;
    if (row.kind == SidebarRow::Kind::folder)
        result = entering ? enterFolder(row, input) : step(isCopy(input.modifiers) ? Qt::CopyAction : Qt::MoveAction);
    else if (row.kind == SidebarRow::Kind::file)
        result = entering ? enterNote(row, input) : updateNote(row, input);
    else
        result = step(Qt::IgnoreAction);
    if (result.expand == Expand::keep)
        result.expand = left;
    return result;
}

// An open folder leaves nothing to wait for; entering it still ends the wait
// of the folder the drag came from.
DropTracker::Step DropTracker::enterFolder(const Row& row, const Input& input)
{
    m_target = FileDropTarget{Kind::folder, row.url};
    Step result = step(isCopy(input.modifiers) ? Qt::CopyAction : Qt::MoveAction,
                       row.folderOpen ? Expand::cancel : Expand::schedule);
    if (!row.folderOpen)
        result.expandFolder = row.url;
    return result;
}

DropTracker::Step DropTracker::enterNote(const Row& row, const Input& input)
{
    if (input.manualMode)
        m_target = FileDropTarget{Kind::insertBefore, row.url};
    return updateNote(row, input);
}

DropTracker::Step DropTracker::updateNote(const Row& row, const Input& input)
{
    if (!input.manualMode)
        return step(Qt::IgnoreAction);
    m_target = FileDropTarget{row.y > insertAfterBelow ? Kind::insertAfter : Kind::insertBefore, row.url};
    return step(Qt::MoveAction);
}

DropTracker::Step DropTracker::leave(const QUrl& row)
{
    if (names(m_target, row))
        m_target.reset();
    if (m_row == row)
        m_row.reset();
    return step(Qt::IgnoreAction, Expand::cancel);
}

// The drop lands where the pointer is, as the last move over the row left it.
DropTracker::Step DropTracker::drop(const Row& row, const Input& input)
{
    const Step last = over(row, input);
    Step result;
    if (row.kind == SidebarRow::Kind::folder && last.accepted)
        result.perform = Perform{Perform::Kind::intoFolder, row.url, isCopy(input.modifiers), std::nullopt};
    else if (row.kind == SidebarRow::Kind::file && last.accepted)
        result = dropOnNote(row);
    m_target.reset();
    m_row.reset();
    result.dropTarget = std::nullopt;
    result.expand = Expand::cancel;
    result.accepted = result.perform.kind != Perform::Kind::none;
    result.action = result.accepted ? last.action : Qt::IgnoreAction;
    return result;
}

DropTracker::Step DropTracker::dropOnNote(const Row& row) const
{
    const bool after = m_target == FileDropTarget{Kind::insertAfter, row.url};
    Step result;
    result.perform.kind = Perform::Kind::reorder;
    result.perform.folder = fileUrl(QFileInfo(row.url.toLocalFile()).path());
    result.perform.before = after ? row.nextSibling : std::optional<QUrl>(row.url);
    return result;
}
