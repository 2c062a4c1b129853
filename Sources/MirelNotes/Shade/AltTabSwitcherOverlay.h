#pragma once

#include "AltTabSwitcherModel.h"

#include <QWidget>

class AppPreferences;
class AppState;
class QPainter;

// The picture of the group switcher: a dark card in the middle of its parent
// with one small card per visible group and the group about to be chosen
// highlighted. It only draws: the mouse passes through it to the views below,
// and the keys that drive it belong to the application.
class AltTabSwitcherOverlay : public QWidget {
    Q_OBJECT

public:
    AltTabSwitcherOverlay(AppState& appState, AppPreferences& prefs, QWidget* parent = nullptr);

    // What is drawn now.
    QList<AltTabSwitcherModel::Card> cards() const;
    // Where the switcher's card sits in the overlay.
    QRect switcherRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBackground(QPainter& painter, const QRect& card) const;
    void paintGroup(QPainter& painter, const AltTabSwitcherModel::Card& card, const QRect& frame) const;
    int groupHeight() const;

    AppState& m_appState;
    AppPreferences& m_prefs;
};
