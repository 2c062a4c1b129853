#pragma once

#include <QString>

#include <vector>

class QWidget;
struct PreferencesContext;

// One tab of the preferences window. The tag is the tab's identity in a
// selection and is not its position: the second tab, Workspaces, has tag 7.
struct PreferencesTab {
    int position = 0; // from 1, in display order
    int tag = 0;
    QString symbol;
    QString title;
    // Builds the tab's content, under `parent`, for one opening of the
    // window. A tab whose content is not built yet has none and is left out.
    QWidget* (*make)(const PreferencesContext& context, QWidget* parent) = nullptr;
};

namespace PreferencesTabs {

// Every tab of the window, in display order.
const std::vector<PreferencesTab>& all();

} // namespace PreferencesTabs
