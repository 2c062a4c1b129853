#pragma once

#include "MirelNotes/Drawing/DrawList.h"

class QPainter;
class QWidget;

// Replays recorded shapes on a painter: the one place the passes' data meets
// QPainter, kept thin so that the data is what tests check.
class DrawListPainter {
public:
    // widget: whose style draws the system check boxes (none: the application's).
    explicit DrawListPainter(QPainter& painter, const QWidget* widget = nullptr);

    void paint(const DrawItem& item);
    // Items [from, end) of the list.
    void paint(const DrawList& list, size_t from = 0);

private:
    static bool isPixelCopy(const DrawItem& item);
    void paintLayout(const DrawItem& item);
    void paintShapedText(const DrawItem& item);
    void paintSystemCheckbox(const DrawItem& item);

    QPainter& m_painter;
    const QWidget* m_widget;
};
