#pragma once

#include "NavigatorSearchBarModel.h"

#include <QList>
#include <QWidget>

class AppState;
class NavigatorListFilter;
class NavigatorViewSettings;
class NavigatorViewState;
class QLabel;
class QLineEdit;
class QToolButton;

// The navigator's top row: the search field that drives the query, its clear
// button, and the buttons for content search, layout, status bar, theme
// picker, log and sidebar. It keeps no state: it shows and changes the view
// state's and the shared state's.
class NavigatorSearchBar : public QWidget {
    Q_OBJECT

public:
    using Button = NavigatorSearchBarModel::Button;

    NavigatorSearchBar(NavigatorViewState& state, AppState& appState, QWidget* parent = nullptr);

    QLineEdit& field() const { return *m_field; }
    QToolButton& clearButton() const { return *m_clear; }
    QToolButton& button(Button which) const { return *m_buttons.at(int(which)); }

private:
    QToolButton* addButton(const QString& name);
    void click(Button which);
    void refresh();

    NavigatorViewState& m_state;
    NavigatorListFilter& m_filter;
    NavigatorViewSettings& m_settings;
    AppState& m_appState;
    QLabel* m_magnifier;
    QLineEdit* m_field;
    QToolButton* m_clear;
    QList<QToolButton*> m_buttons; // by Button
};
