#pragma once

#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class Hairline;
class NoteOutlineView;
class QLabel;
class SidebarDividerView;

// The note preview window's outline: a divider on the left edge that resizes
// it, then a column of the header "Outline", a hairline and the note's
// headings. A drag changes only the live width; its end writes the width once.
// Each time the panel comes on screen it takes the stored width again.
class OutlineSidebarPanel : public QWidget {
    Q_OBJECT

public:
    // The stored width: read when shown, written at the end of a drag.
    struct WidthSetting {
        std::function<double()> read;
        std::function<void(double)> write;
    };
    struct Colors {
        QColor background;
        QColor foreground;
        QColor dim;
        bool dark = true;
    };

    OutlineSidebarPanel(WidthSetting width, std::function<void(int line)> onScrollToLine, QWidget* parent = nullptr);

    void setStructure(std::optional<DocumentStructure> structure);
    void setColors(const Colors& colors);

    double liveWidth() const { return m_liveWidth; }
    SidebarDividerView& divider() const { return *m_divider; }
    NoteOutlineView& outline() const { return *m_outline; }

signals:
    // The panel's own width changed (a drag, or the stored width on show).
    void widthChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeColumn(std::function<void(int)> onScrollToLine);
    void setLiveWidth(double width);

    WidthSetting m_width;
    double m_liveWidth;
    SidebarDividerView* m_divider;
    QWidget* m_column = nullptr;
    QLabel* m_header = nullptr;
    Hairline* m_rule = nullptr;
    NoteOutlineView* m_outline = nullptr;
};
