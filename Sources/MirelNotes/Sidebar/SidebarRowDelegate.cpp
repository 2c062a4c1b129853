/*
 * Picks the folder, file or starred row code by the kind of the row, for measuring, painting and
 * finding the part under a point. No geometry is kept: each call fetches the row's present inputs
 * and lays the row out again in the rectangle it is given, so painting and hit testing rest on the
 * same layout functions. The model index serves as a row number, and the row itself is read
 * straight from the model rather than through item data roles.
 */
#include "SidebarRowDelegate.h"

#include "SidebarRowInputs.h"
#include "SidebarRowModel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

SidebarRowDelegate::SidebarRowDelegate(const SidebarRowModel& model, const SidebarRowInputs& inputs, QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_model(model)
    , m_inputs(inputs)
{
}

void SidebarRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const SidebarRow& row = m_model.row(index.row());
    switch (row.kind) {
    case SidebarRow::Kind::folder: {
        const FolderRow::Inputs inputs = m_inputs.folder(row.item);
        FolderRow::paint(*painter, FolderRow::layout(option.rect, inputs), inputs, option.palette);
        break;
    }
    case SidebarRow::Kind::file: {
        const FileRow::Inputs inputs = m_inputs.file(row.item);
        FileRow::paint(*painter, FileRow::layout(option.rect, inputs), inputs, option.palette);
        break;
    }
    case SidebarRow::Kind::starred: {
        const StarredRow::Inputs inputs = m_inputs.starred(row);
        StarredRow::paint(*painter, StarredRow::layout(option.rect, inputs), inputs, option.palette);
        break;
    }
    }
}

// File rows alone are measured from their inputs and the width; folder and starred rows have a
// height that depends on neither. Any change to a file row's inputs that affects its height
// therefore needs a new layout of the view.
int SidebarRowDelegate::rowHeight(int row, int width) const
{
    const SidebarRow& entry = m_model.row(row);
    switch (entry.kind) {
    case SidebarRow::Kind::folder: return FolderRow::height;
    case SidebarRow::Kind::file: return FileRow::height(m_inputs.file(entry.item), width);
    case SidebarRow::Kind::starred: return StarredRow::height();
    }
    return 0;
}

QSize SidebarRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The width stays 0 until `setRowWidth` is called, and until then the option's rectangle
    // decides. After `setRowWidth(240)` rows are measured at 240 whatever the option says.
    const int width = m_rowWidth > 0 ? m_rowWidth : option.rect.width();
    return QSize(width, rowHeight(index.row(), width));
}

RowPart SidebarRowDelegate::partAt(int row, const QRect& rect, const QPoint& point) const
{
    // The point is over the row, so the parts that show on hover are there.
    const SidebarRow& entry = m_model.row(row);
    switch (entry.kind) {
    case SidebarRow::Kind::folder: {
        FolderRow::Inputs inputs = m_inputs.folder(entry.item);
        inputs.hovering = true;
        return FolderRow::partAt(FolderRow::layout(rect, inputs), point);
    }
    case SidebarRow::Kind::file: {
        FileRow::Inputs inputs = m_inputs.file(entry.item);
        inputs.hovering = true;
        return FileRow::partAt(FileRow::layout(rect, inputs), point);
    }
    case SidebarRow::Kind::starred: return StarredRow::partAt(StarredRow::layout(rect, m_inputs.starred(entry)), point);
    }
    return RowPart::none;
}

// Unlike `partAt`, this lays the row out with its actual hover state, so the answer describes the
// row as it stands now.
QRect SidebarRowDelegate::partRect(int row, const QRect& rect, RowPart part) const
{
    const SidebarRow& entry = m_model.row(row);
    if (entry.kind == SidebarRow::Kind::folder) {
        const FolderRow::Layout layout = FolderRow::layout(rect, m_inputs.folder(entry.item));
        // Both group buttons answer with the whole group area, so a popup anchored to either one
        // opens at the same place.
        return part == RowPart::chevron ? layout.chevron
               : part == RowPart::dots || part == RowPart::plus ? layout.groupArea
                                                                 : QRect();
    }
    if (entry.kind == SidebarRow::Kind::starred)
        return part == RowPart::star ? StarredRow::layout(rect, m_inputs.starred(entry)).star : QRect();
    const FileRow::Layout layout = FileRow::layout(rect, m_inputs.file(entry.item));
    return part == RowPart::star            ? layout.star
           : part == RowPart::previewButton ? layout.previewButton
           : part == RowPart::insertButton  ? layout.insertButton
                                            : QRect();
}

QRect SidebarRowDelegate::renameFieldRect(int row, const QRect& rect) const
{
    const SidebarRow& entry = m_model.row(row);
    if (entry.kind == SidebarRow::Kind::folder)
        return FolderRow::layout(rect, m_inputs.folder(entry.item)).renameField;
    if (entry.kind == SidebarRow::Kind::file)
        return FileRow::layout(rect, m_inputs.file(entry.item)).renameField;
    return {};
}

QString SidebarRowDelegate::helpText(RowPart part)
{
    if (part == RowPart::previewButton)
        return QStringLiteral("Preview");
    if (part == RowPart::insertButton)
        return QStringLiteral("Insert at Cursor");
    return {};
}

bool SidebarRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    // Other help events, and a pointer over no row, are left unhandled; without a valid index
    // there is no row to lay out.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return false;
    const QString text = helpText(partAt(index.row(), option.rect, event->pos()));
    if (text.isEmpty()) {
        // The tooltip of a button the pointer has just left may still be showing, so it is taken
        // down when the part below has no text.
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(event->globalPos(), text, view);
    return true;
}
