#pragma once

#include "MirelNotesCore/Rendering/TextAttributes.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QColor>
#include <QFont>

#include <optional>

class AppPreferences;

// Everything the drawing passes read of the settings and the theme, taken
// afresh at each paint so that a change of theme, font or flag shows at the
// next one. Fonts are sized in pixels (a settings point is a pixel here) and
// fall back to the system's fixed-pitch font when the named family is not
// installed (QFont would fall back silently to some other face).
struct DrawingSettings {
    const AppPreferences* prefs = nullptr;
    std::optional<qint64> accentGroup;

    qint64 codeBlockMaxWidth = 0;
    bool codeBlockShowLangHeader = true;
    bool useSystemCheckbox = false;
    CheckboxStyle checkboxStyle = CheckboxStyle::roundedCheckmark;
    CheckboxColorMode checkboxColorMode = CheckboxColorMode::bodyText;
    bool tableStripedRows = true;
    bool showTableRowLines = false;
    bool showTableColumnLines = false;

    QFont bodyFont;
    QFont monoFont;
    QFont numberFont; // max(body size − 3, 9), fixed pitch
    FontSpec tableFont;
    FontSpec tableHeaderFont;

    Theme theme = Theme::dark;
    QColor dim;
    QColor foreground;
    QColor heading;
    QColor accent;        // the workspace's accent (hover off)
    QColor gutterAccent;  // the stripes' and the untyped callouts' colour
    QColor cHead;
    QColor cBullet;
    QColor cFenceCode;
    QColor cFenceCodeBg;
    QColor cInlineCodeBg;
    QColor tableHeaderText; // the accent in the chromatic themes, else heading
    QColor whitespaceMark;
    QColor caretBar;
    double codeCharWidth = 8;

    // gutterAccent: the host's colour for the stripes; invalid for the accent.
    static DrawingSettings read(const AppPreferences& prefs, std::optional<qint64> accentGroup,
                                QColor gutterAccent = {});

    // The named family at a pixel size, else the fixed-pitch system font.
    static QFont fontNamed(const QString& family, double pixelSize);
};
