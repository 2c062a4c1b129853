/*
 * Paints the result rows and turns left clicks on their star and menu button into signals. Both
 * paths fetch the row from the model and run it through parts(), the one place that computes
 * positions, so what is drawn and what can be clicked stay aligned. The hovered row decides
 * whether the menu button and an unset star are there at all. The delegate holds the hovered row
 * and the spinner angle but does not repaint by itself; whoever changes them must update the view.
 */
#include "NavigatorRowDelegate.h"

#include "NavigatorResultsModel.h"
#include "NavigatorRow.h"
#include "NavigatorRowBadge.h"

#include "MirelNotes/Ui/BusySpinner.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The layout, the painting and the row height share these lengths, so a change here moves the
// click areas too.
constexpr double navRowPadH = 12;
constexpr double navRowPadV = 6;
constexpr double navRowSpacing = 8;
constexpr double navRowDotSide = 8;
constexpr double navRowTrailingSpacing = 6;
constexpr double navRowButtonSide = 14;
constexpr double navRowBadgePadH = 5;
constexpr double navRowBadgePadV = 2;
constexpr double navRowBadgeSpacing = 3;
constexpr double navRowSpinnerSide = 7;

QFont navigatorNameFont()
{
    return ShadeStyle::font(12, QFont::Medium);
}

QFont navigatorSmallFont()
{
    return ShadeStyle::font(10);
}

QFont navigatorBadgeFont()
{
    QFont font = ShadeStyle::font(9, QFont::DemiBold);
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QColor navigatorFaded(QColor colour, double opacity)
{
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

QSizeF navigatorBadgeSize(const NavigatorRowBadge& badge)
{
    const QFontMetricsF metrics(navigatorBadgeFont());
    // A label 20 wide gives 20 + 10 = 30, and with a spinner 3 + 7 more, so 40. Both sides are
    // rounded up so that the text is not cut.
    double width = metrics.horizontalAdvance(badge.label) + 2 * navRowBadgePadH;
    if (badge.spinner)
        width += navRowBadgeSpacing + navRowSpinnerSide;
    return {std::ceil(width), std::ceil(metrics.height() + 2 * navRowBadgePadV)};
}

} // namespace

// The clock is a callable asked at each layout and paint, so the shown ages move on with every
// repaint.
NavigatorRowDelegate::NavigatorRowDelegate(const NavigatorResultsModel& model, const AppPreferences& prefs,
                                           QObject* parent)
    : QAbstractItemDelegate(parent)
    , m_model(model)
    , m_prefs(prefs)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

int NavigatorRowDelegate::rowHeight()
{
    // The name line, a gap of 1 and the small line, plus the padding above and below. paintTexts
    // uses the same gap, so both must change together. Line heights of 15.2 and 12.1 give 28.3,
    // then 40.3 with padding, rounded up to 41.
    const double text = QFontMetricsF(navigatorNameFont()).height() + 1 + QFontMetricsF(navigatorSmallFont()).height();
    return static_cast<int>(std::ceil(text + 2 * navRowPadV));
}

QSize NavigatorRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight()};
}

bool NavigatorRowDelegate::isDark() const
{
    return ::isDark(m_prefs.theme());
}

// Places the right-hand parts from right to left, with "right" as the edge still free. Starting
// from 288, with a date 40 wide and a badge 30 wide, the menu takes 274 to 288, the date 228 to
// 268, the star 208 to 222, the badge 172 to 202, and the text may run to 164. The menu and the
// star keep their space even when not painted, so hovering does not shift the rest.
NavigatorRowDelegate::Parts NavigatorRowDelegate::parts(const NavigatorRow& row, const QRect& rect) const
{
    Parts parts;
    const QRectF box(rect);
    const double middle = box.center().y();
    const auto square = [middle](double right, double side) {
        return QRectF(right - side, middle - side / 2, side, side);
    };
    double right = box.right() + 1 - navRowPadH;
    parts.menu = square(right, navRowButtonSide);
    right -= navRowButtonSide + navRowTrailingSpacing;
    const QString date = NavigatorRow::relativeDate(row.item.modDate, m_clock());
    const double dateWidth = std::ceil(QFontMetricsF(navigatorSmallFont()).horizontalAdvance(date));
    parts.date = QRectF(right - dateWidth, box.top(), dateWidth, box.height());
    right -= dateWidth + navRowTrailingSpacing;
    parts.star = square(right, navRowButtonSide);
    right -= navRowButtonSide;
    // Without a badge parts.badge stays an empty rectangle, which paint() tests for, and the text
    // gains the width.
    if (const auto badge = NavigatorRowBadge::of(row, ShadeStyle::secondaryText(isDark()))) {
        const QSizeF size = navigatorBadgeSize(*badge);
        right -= navRowTrailingSpacing;
        parts.badge = QRectF(right - size.width(), middle - size.height() / 2, size.width(), size.height());
        right -= size.width();
    }
    parts.dot = QRectF(box.left() + navRowPadH, middle - navRowDotSide / 2, navRowDotSide, navRowDotSide);
    const double textLeft = parts.dot.right() + navRowSpacing;
    // In a very narrow row the difference turns negative, so the width stops at zero.
    parts.text = QRectF(textLeft, box.top() + navRowPadV, std::max(0.0, right - navRowSpacing - textLeft),
                        box.height() - 2 * navRowPadV);
    return parts;
}

bool NavigatorRowDelegate::starShown(const NavigatorRow& row, int index) const
{
    // The same condition as in paintTrailing: a star that is not painted must not take clicks.
    return index == m_hoveredRow || row.isStarred;
}

void NavigatorRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_model.rowCount())
        return;
    const NavigatorRow row = m_model.row(index.row());
    const bool hovering = index.row() == m_hoveredRow;
    const Parts layout = parts(row, option.rect);
    // The view uses one painter for many rows, so the pen, brush, font and hints set here are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintBackground(*painter, row, option.rect, hovering);
    paintDot(*painter, row, layout.dot);
    paintTexts(*painter, row, layout.text);
    if (!layout.badge.isEmpty())
        paintBadge(*painter, row, layout.badge);
    paintTrailing(*painter, row, layout, hovering);
    painter->restore();
}

void NavigatorRowDelegate::paintBackground(QPainter& painter, const NavigatorRow& row, const QRect& rect,
                                           bool hovering) const
{
    // The first match wins: the focused row is filled solid even when it is also in the multiple
    // selection, and hover shows on rows in neither.
    if (row.isSelected)
        painter.fillRect(rect, row.accentColor);
    else if (row.isMultiSelected)
        painter.fillRect(rect, navigatorFaded(row.accentColor, 0.18));
    else if (hovering)
        painter.fillRect(rect, ShadeStyle::color(::palette(m_prefs.theme()).foreground, 0.06));
}

void NavigatorRowDelegate::paintDot(QPainter& painter, const NavigatorRow& row, const QRectF& dot) const
{
    // The multiple selection outranks the file's state, so even a row whose file is missing gets
    // the filled dot with a check mark.
    if (row.isMultiSelected || (row.isTracked && row.fileExists)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(row.accentColor);
        painter.drawEllipse(dot);
        if (row.isMultiSelected)
            SymbolIcons::paint(painter, QStringLiteral("checkmark"), dot.adjusted(1.5, 1.5, -1.5, -1.5), Qt::white);
        return;
    }
    const QColor outline =
        row.fileExists ? row.accentColor : navigatorFaded(ShadeStyle::secondaryText(isDark()), 0.4);
    painter.setPen(QPen(outline, 1.5));
    painter.setBrush(Qt::NoBrush);
    // Half the pen width of 1.5 is taken off each side, so the stroke's outer edge fits the same
    // circle of 8 as the filled dot.
    painter.drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
}

void NavigatorRowDelegate::paintTexts(QPainter& painter, const NavigatorRow& row, const QRectF& text) const
{
    const ThemePalette& colours = ::palette(m_prefs.theme());
    const QColor dim = ShadeStyle::color(colours.dim);
    QFont nameFont = navigatorNameFont();
    nameFont.setStrikeOut(!row.fileExists);
    const QFontMetricsF nameMetrics(nameFont);
    // A missing file outranks the selection: its name stays dim even on the selected row.
    const QColor nameColour = !row.fileExists ? dim : row.isSelected ? QColor(Qt::white)
                                                                      : ShadeStyle::color(colours.foreground);
    painter.setFont(nameFont);
    painter.setPen(nameColour);
    const QRectF nameRect(text.left(), text.top(), text.width(), nameMetrics.height());
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(NavigatorRow::displayName(NavigatorRow::fileName(row.item)), Qt::ElideRight, text.width()));

    const QFont smallFont = navigatorSmallFont();
    const QFontMetricsF smallMetrics(smallFont);
    QString detail = QStringLiteral("File not found");
    QColor detailColour = QColor::fromRgbF(1, 0.23f, 0.19f, 0.7f);
    if (row.fileExists) {
        detail = NavigatorRow::folderName(row.item.url);
        detailColour = row.isSelected ? QColor::fromRgbF(1, 1, 1, 0.65f) : dim;
    }
    painter.setFont(smallFont);
    painter.setPen(detailColour);
    painter.drawText(QRectF(text.left(), nameRect.bottom() + 1, text.width(), smallMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(detail, Qt::ElideMiddle, text.width()));
}

void NavigatorRowDelegate::paintBadge(QPainter& painter, const NavigatorRow& row, const QRectF& rect) const
{
    // Worked out again from the same row and colour as in parts(), so the label fits the rectangle
    // measured there.
    const std::optional<NavigatorRowBadge> badge = NavigatorRowBadge::of(row, ShadeStyle::secondaryText(isDark()));
    if (!badge)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge->fill);
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    const QFont font = navigatorBadgeFont();
    painter.setFont(font);
    painter.setPen(badge->text);
    const QRectF inner = rect.adjusted(navRowBadgePadH, navRowBadgePadV, -navRowBadgePadH, -navRowBadgePadV);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, badge->label);
    if (badge->spinner) {
        // Fills the space that navigatorBadgeSize added: beside a label 20 wide the inner width is
        // 30, so the arc of 7 leaves the gap of 3.
        const QRectF spinner(inner.right() - navRowSpinnerSide, inner.center().y() - navRowSpinnerSide / 2, navRowSpinnerSide,
                             navRowSpinnerSide);
        BusySpinner::paintArc(painter, spinner, m_spinnerAngle, badge->text, 1);
    }
}

void NavigatorRowDelegate::paintTrailing(QPainter& painter, const NavigatorRow& row, const Parts& parts,
                                         bool hovering) const
{
    const QColor dim = ShadeStyle::color(::palette(m_prefs.theme()).dim);
    if (hovering || row.isStarred) {
        const QColor starColour = row.isSelected ? QColor::fromRgbF(1, 1, 1, 0.8f)
                                  : row.isStarred ? QColor(255, 204, 0)
                                                  : dim;
        // The glyph of 10 is centred in the button of 14, so the click area reaches 2 beyond it on
        // each side.
        const QRectF glyph(parts.star.center() - QPointF(5, 5), QSizeF(10, 10));
        SymbolIcons::paint(painter, row.isStarred ? QStringLiteral("star.fill") : QStringLiteral("star"), glyph,
                           starColour);
    }
    painter.setFont(navigatorSmallFont());
    painter.setPen(row.isSelected ? QColor::fromRgbF(1, 1, 1, 0.65f) : dim);
    painter.drawText(parts.date, Qt::AlignRight | Qt::AlignVCenter,
                     NavigatorRow::relativeDate(row.item.modDate, m_clock()));
    if (hovering) {
        painter.setFont(ShadeStyle::font(13, QFont::Medium));
        painter.setPen(row.isSelected ? QColor::fromRgbF(1, 1, 1, 0.8f) : dim);
        painter.drawText(parts.menu, Qt::AlignCenter, QStringLiteral("⋮"));
    }
}

bool NavigatorRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid() || index.row() >= m_model.rowCount())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const NavigatorRow row = m_model.row(index.row());
    const Parts layout = parts(row, option.rect);
    const QPointF position = mouse->position();
    if (starShown(row, index.row()) && layout.star.contains(position)) {
        Q_EMIT starClicked(index.row());
        return true;
    }
    // The layout holds a menu rectangle for every row, so the hover test keeps an unpainted button
    // from reacting.
    if (index.row() == m_hoveredRow && layout.menu.contains(position)) {
        // The row's rectangle is in the viewport's coordinates.
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const QWidget* surface = view ? view->viewport() : option.widget;
        // The menu opens under the button's left edge. Without a widget there is nothing to map
        // with, and the point is passed on as it is.
        const QPoint below = layout.menu.bottomLeft().toPoint();
        Q_EMIT menuClicked(index.row(), surface ? surface->mapToGlobal(below) : below);
        return true;
    }
    return false;
}
