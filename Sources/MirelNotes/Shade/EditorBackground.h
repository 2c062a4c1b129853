#pragma once

#include <QWidget>

class AppPreferences;

// The editor pane's backdrop: the document background and, when the editor is
// tinted, the accent at a low opacity over it.
class EditorBackground : public QWidget {
    Q_OBJECT

public:
    static constexpr double tintOpacity = 0.08;

    explicit EditorBackground(AppPreferences& prefs, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppPreferences& m_prefs;
};
