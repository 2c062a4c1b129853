#pragma once

#include <QWidget>

class AppPreferences;
class AppState;
class QHBoxLayout;
class ToolbarDragArea;

// The 42-px band at the top of the shade: a translucent neutral tint with the
// accent over it, the drag area behind, and the row of toolbar controls in front.
class ToolbarStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 42;
    static constexpr double materialOpacity = 0.6;
    static constexpr double accentOpacity = 0.12;

    ToolbarStrip(AppState& appState, AppPreferences& prefs, QWidget* parent = nullptr);

    // Where the toolbar's controls go, left to right, over the drag area.
    QHBoxLayout& row() const { return *m_row; }
    ToolbarDragArea& dragArea() const { return *m_dragArea; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AppState& m_appState;
    AppPreferences& m_prefs;
    ToolbarDragArea* m_dragArea;
    QHBoxLayout* m_row;
};
