#pragma once

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

// Draws each font picker row in its own family at 13 px, one line (a symbol
// font's name in the interface font), and the current family's row tinted
// with the accent. Rows share one height, so the list lays out only what it
// shows; the fonts are made once per family, as a system may carry hundreds
// of them.
class FontFamilyDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int pixelSize = 13;

    FontFamilyDelegate(std::function<QString()> current, QObject* parent = nullptr);

    // The row's font; a name with no such family falls back to the default face.
    QFont fontFor(const QString& family) const;
    int rowHeight() const;
    qsizetype cachedFonts() const { return m_fonts.size(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<QString()> m_current;
    mutable QHash<QString, QFont> m_fonts;
};
