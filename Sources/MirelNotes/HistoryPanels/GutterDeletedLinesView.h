#pragma once

#include <QStringList>
#include <QWidget>

// The deleted lines of one change mark, struck through in 11-px monospaced
// text on a rounded card: what the gutter's hover panel shows. An empty line
// shows as one space so that it keeps its row. Rows that do not fit
// `maxSize` are left out behind a last row "…", and lines too wide are cut
// with "…" (a deletion of thousands of lines, or one huge line, still makes a
// window the screen, and X11, can hold).
class GutterDeletedLinesView : public QWidget {
    Q_OBJECT

public:
    GutterDeletedLinesView(const QStringList& lines, bool dark, QSize maxSize, QWidget* parent = nullptr);

    // The rows drawn, after capping.
    const QStringList& shownLines() const { return m_shown; }
    QSize sizeHint() const override;
    // The card's fill: the regular material of the colour scheme.
    static QColor cardColor(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    QStringList m_shown;
    bool m_dark;
    QSize m_size;
};
