/*
 * Draws the shared part of a caret pop-up row and leaves the content to a subclass. paint asks the
 * PopupListModel which row is highlighted, ignoring the view's own selection state, then hands
 * paintContent the row less its inner space. The font helpers size text in pixels, the same unit
 * as the row height.
 */
#include "PopupRowDelegate.h"

#include "MirelNotes/Editor/CaretPopups/PopupListModel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double highlightInset = 4;
constexpr double highlightRadius = 6;
constexpr double innerHorizontal = 12;

} // namespace

PopupRowDelegate::PopupRowDelegate(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_rowHeight(rowHeight)
{
}

QSize PopupRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width is whatever the view offers; only the height is set here.
    return {option.rect.width(), m_rowHeight};
}

void PopupRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const PopupListModel*>(index.model());
    // Without a PopupListModel there is no highlight to read and nothing to pass to paintContent,
    // so the row stays blank.
    if (!model)
        return;
    const bool highlighted = index.row() == model->selectedIndex();
    const QRectF row = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (highlighted) {
        QPainterPath background;
        background.addRoundedRect(row.adjusted(highlightInset, 0, -highlightInset, 0), highlightRadius,
                                  highlightRadius);
        painter->fillPath(background, QColor::fromRgbF(1, 1, 1, 0.15f));
    }
    paintContent(*painter, row.adjusted(innerHorizontal, 0, -innerHorizontal, 0), *model, index.row(), highlighted);
    // Undoes the render hint and any pen or font paintContent set, so they don't reach the next
    // row.
    painter->restore();
}

QFont PopupRowDelegate::systemFont(int pixelSize, bool medium)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(medium ? QFont::Medium : QFont::Normal);
    return font;
}

QFont PopupRowDelegate::monospacedFont(int pixelSize, bool medium)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(medium ? QFont::Medium : QFont::Normal);
    return font;
}
