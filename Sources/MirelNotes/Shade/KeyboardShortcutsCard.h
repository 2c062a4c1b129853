#pragma once

#include "KeyboardShortcutsTable.h"

#include <QColor>
#include <QList>
#include <QWidget>

class AppState;
class QLabel;
class QScrollArea;
class QToolButton;

// The sheet of the keyboard shortcuts overlay: a header with the title and a
// close button, and below it the two columns of sections, which scroll when
// they are taller than the card. Presses on the card stay on it.
class KeyboardShortcutsCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumCardWidth = 520;
    // The card's fill and its section headings' colour in a scheme. Nothing
    // blurs what lies beneath the card, so the fill is nearly opaque; on the
    // light fill the headings take a deeper amber that stays readable.
    static QColor fill(bool dark);
    static QColor headingColor(bool dark);

    // escClosesShade: whether the sheet lists Escape as closing the shade.
    KeyboardShortcutsCard(AppState& appState, bool escClosesShade, QWidget* parent = nullptr);

    // 520, or wider when the columns need it: the Linux key texts are longer
    // than the glyphs the sheet was laid out for, and no text is cut.
    int cardWidth() const { return m_cardWidth; }

    QToolButton& closeButton() const { return *m_close; }
    QScrollArea& body() const { return *m_body; }
    // The key texts as shown, in table order.
    const QList<QLabel*>& keyLabels() const { return m_keyLabels; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildBody();
    QWidget* buildColumn(qsizetype first, qsizetype last);
    int neededWidth() const;
    void applyColors();

    enum class Role { primary, keys, secondary, amber };
    QLabel* label(const QString& text, const QFont& font, Role role);

    AppState& m_appState;
    const QList<KeyboardShortcutsTable::Section> m_sections;
    QToolButton* m_close = nullptr;
    QScrollArea* m_body = nullptr;
    QList<QLabel*> m_keyLabels;
    QList<QPair<QLabel*, Role>> m_colored;
    int m_cardWidth = minimumCardWidth;
};
