#pragma once

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

#include <functional>

// Paints one row of the history panel's version list: a dot, the summary with
// the date below it, and the "current" badge on the current text's row; a
// picked row has an accent dot and an accent tint. The list's items carry the
// version's identifier, its summary (display role), its date text and whether
// it is the current text.
class RevisionRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum Role { idRole = Qt::UserRole + 1, dateRole, isCurrentRole };

    RevisionRowDelegate(std::function<bool(const QString&)> isPicked, QObject* parent);

    void setColors(bool dark, const QColor& accent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<bool(const QString&)> m_isPicked;
    QFont m_labelFont;
    QFont m_dateFont;
    QFont m_badgeFont;
    bool m_dark = true;
    QColor m_accent;
};
