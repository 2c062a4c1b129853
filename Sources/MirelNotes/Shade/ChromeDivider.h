#pragma once

#include <QWidget>

class AppPreferences;

// The 1-px line in the accent under the toolbar and tab bar; always present.
class ChromeDivider : public QWidget {
    Q_OBJECT

public:
    static constexpr double opacity = 0.3;

    explicit ChromeDivider(AppPreferences& prefs, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppPreferences& m_prefs;
};
