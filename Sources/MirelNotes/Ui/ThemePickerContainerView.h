#pragma once

#include <QWidget>

class AppPreferences;
class AppState;
class ThemePickerPanel;

// The theme picker's layer: transparent, covering its parent, with the panel
// near its top. A press outside the panel closes the picker and goes nowhere
// else; presses inside reach the panel. Build one for each opening and delete
// it when the picker's flag goes off: it starts with an empty search and the
// current theme selected.
class ThemePickerContainerView : public QWidget {
    Q_OBJECT

public:
    ThemePickerContainerView(AppState& appState, AppPreferences& prefs, QWidget* parent = nullptr);

    ThemePickerPanel& panel() const { return *m_panel; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    AppState& m_appState;
    ThemePickerPanel* m_panel;
};
