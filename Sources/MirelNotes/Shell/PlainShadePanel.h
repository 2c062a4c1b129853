#pragma once

#include <QWidget>

class AppPreferences;

// The shade's content until it has its own views: an empty panel in the
// current theme's background colour.
class PlainShadePanel : public QWidget {
    Q_OBJECT

public:
    explicit PlainShadePanel(AppPreferences& prefs, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppPreferences& m_prefs;
};
