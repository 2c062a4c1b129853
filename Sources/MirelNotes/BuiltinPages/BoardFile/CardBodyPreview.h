#pragma once

#include "MirelNotesCore/Settings/Theme.h"

#include <QList>
#include <QWidget>

// A card's body drawn as text, read-only: its first lines, each in its kind's
// look (a heading in bold, a task with its round check, a list item with its
// bullet, a quote muted), wrapped to the card and cut where the preview ends.
// Only the lines that can show are kept and laid out, so a body of any length
// costs what a short one does; a whole editor is made only when the user edits
// the body. It takes no clicks, so the card under it gets them.
class CardBodyPreview : public QWidget {
    Q_OBJECT
public:
    CardBodyPreview(const QString& content, Theme theme, QWidget* parent = nullptr);

    // The text of the first lines, those it may draw, without their marks.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Kind { plain, heading, task, doneTask, bullet, quote };
    struct Line {
        Kind kind = Kind::plain;
        int indent = 0; // levels of nesting
        QString text;
    };
    static QList<Line> firstLines(const QString& content);
    static Line parseLine(const QString& line);
    QFont fontOf(Kind kind) const;
    int textLeft(const Line& line) const;
    // Lays out each line at the width and calls `place` with its layout and
    // top, until the preview's greatest height; gives the height used.
    template <typename Place>
    int layOut(int width, Place place) const;
    void drawMark(QPainter& painter, const Line& line, int top, int lineHeight) const;

    const Theme m_theme;
    const QList<Line> m_lines;
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};
