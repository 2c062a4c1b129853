#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

// What a host sets on an editor: display and editing switches, applied at
// creation and again at every update of the wrapper.
struct EditorOptions {
    bool readOnly = false;
    bool forceRawMode = false;
    bool isSticky = false;
    // The shade pane's own editor: the only one that searches, replaces and
    // takes images sent to "the caret", so other open notes never change.
    bool isShadeEditor = false;
    std::optional<qint64> accentGroup; // none: the active group's accent
    double headingScaleFactor = 1.0;
    int editorMargin = 0;         // the horizontal inset is twice this
    int editorVerticalInset = 0;  // applied at creation only
    // How high something of the host lies over the view's foot: the text's
    // end scrolls up clear of it (the inset when that is more).
    int bottomClearance = 0;
    CheckboxStyle checkboxStyle = CheckboxStyle::roundedCheckmark;
    CheckboxColorMode checkboxColorMode = CheckboxColorMode::bodyText;
    bool autoContinueLists = true;
    bool autoContinueCheckboxLists = true;
    bool autoContinueCheckboxes = true;
    bool autoContinueBlockquotes = true;
    bool parentCheckboxTracking = false;
    TableAutoFormat tableAutoFormat = TableAutoFormat::always;
    bool lineNumbersInRaw = false;
    bool lineNumbersInEdit = false;
    bool lineNumbersInReadOnly = false;
    bool showWhitespaceInRaw = false;
    bool showWhitespaceInEdit = false;
    bool showWhitespaceInReadOnly = false;
    int imageResizeStep = 16;
    QString attachmentFolder = QStringLiteral("_img");
    MultiImageDropMode multiImageDropMode = MultiImageDropMode::doubleLineBreak;
    bool animateGifs = true;
    QColor gutterAccentColor;
    // The view takes the keyboard when shown. Off for a preview shown beside
    // a list or among cards: it would take the keys meant for its host.
    bool takesFocusWhenShown = true;

    // A sticky note's switch of its own read-only mode; none elsewhere.
    std::function<void()> onToggleReadOnly;
    // Whether a first-line title collides with a sibling note's name.
    std::function<bool(const QString&)> checkTitleCollision;
};
