#pragma once

#include "MirelNotesCore/Navigator/NavigatorEnums.h"

#include <QList>
#include <QString>

// The search bar's six buttons as plain values: for the navigator's state,
// each button's symbol, help text and whether it is lit in the accent colour.
namespace NavigatorSearchBarModel {

enum class Button { contentSearch, layout, statusBar, themePicker, log, sidebar };

struct Inputs {
    bool searchInContent = true;
    bool layoutIsHorizontal = true;
    bool showStatusBar = false;
    bool themePickerShown = false;
    bool sidebarVisible = false;
    NavigatorSidebarTab sidebarTab = NavigatorSidebarTab::history;
};

struct ButtonLook {
    Button button;
    QString symbol;
    QString help;
    bool accent = false;

    friend bool operator==(const ButtonLook&, const ButtonLook&) = default;
};

// Left to right.
QList<ButtonLook> buttons(const Inputs& inputs);

// The sidebar after a click on the log button: hidden when it shows the log,
// else shown on the log.
struct SidebarChoice {
    bool visible = false;
    NavigatorSidebarTab tab = NavigatorSidebarTab::history;

    friend bool operator==(const SidebarChoice&, const SidebarChoice&) = default;
};
SidebarChoice afterLogClick(bool sidebarVisible, NavigatorSidebarTab tab);

} // namespace NavigatorSearchBarModel
