#pragma once

#include <QAbstractItemDelegate>
#include <QDateTime>
#include <QRectF>

#include <functional>

class AppPreferences;
class NavigatorResultsModel;
struct NavigatorRow;

// Paints the results list's rows and finds their buttons: a background by
// selection and hover, the status dot, the name over its folder (or "File not
// found"), the change badge, the star, the relative date and the "⋮" button.
// The star shows while the row is hovered or the note is starred; "⋮" only
// while hovered. A release on a shown button is taken here and announced, so
// it does not also select the row.
class NavigatorRowDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    struct Parts {
        QRectF dot;
        QRectF text;
        QRectF badge;
        QRectF star;
        QRectF date;
        QRectF menu;
    };

    NavigatorRowDelegate(const NavigatorResultsModel& model, const AppPreferences& prefs, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static int rowHeight();
    // Where each part of the row sits inside `rect`.
    Parts parts(const NavigatorRow& row, const QRect& rect) const;

    void setHoveredRow(int row) { m_hoveredRow = row; }
    int hoveredRow() const { return m_hoveredRow; }
    // The spinner's turn, advanced by the list while a scan runs.
    void setSpinnerAngle(int angle) { m_spinnerAngle = angle; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

Q_SIGNALS:
    void starClicked(int row);
    // The "⋮" button: the menu opens below it (global coordinates).
    void menuClicked(int row, const QPoint& globalPosition);

private:
    bool starShown(const NavigatorRow& row, int index) const;
    void paintBackground(QPainter& painter, const NavigatorRow& row, const QRect& rect, bool hovering) const;
    void paintDot(QPainter& painter, const NavigatorRow& row, const QRectF& dot) const;
    void paintTexts(QPainter& painter, const NavigatorRow& row, const QRectF& text) const;
    void paintBadge(QPainter& painter, const NavigatorRow& row, const QRectF& badge) const;
    void paintTrailing(QPainter& painter, const NavigatorRow& row, const Parts& parts, bool hovering) const;
    bool isDark() const;

    const NavigatorResultsModel& m_model;
    const AppPreferences& m_prefs;
    int m_hoveredRow = -1;
    int m_spinnerAngle = 0;
    Clock m_clock;
};
