#pragma once

#include "MirelNotesCore/History/UnifiedDiff.h"
#include "MirelNotesCore/Navigator/NavigatorEnums.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <span>

// What a preview pane's header controls show, from the pane's state: which
// controls there are, their help texts and tones, and the look of the change
// pills. Pure.
namespace PaneControlsModel {

// How a control's symbol is coloured: the theme's dim colour, the accent
// (its thing is on), red (change marks on), or the theme's foreground.
enum class Tone { dim, accent, red, foreground };

struct State {
    bool canOpenInWindow = false; // the owner gave an open-in-window action
    bool isOnly = false;          // the navigator's only tab
    bool isTracked = false;       // the note is among the tracked notes
    bool showLineNumbers = false;
    bool showDiffMarkers = false;
    const GutterMarks* marks = nullptr;
};

struct Controls {
    bool openInWindow = false;
    bool close = false;
    QString closeHelp;
    Tone lineNumbersTone = Tone::dim;
    QString lineNumbersHelp;
    bool diffGroup = false;        // the marks toggle
    std::optional<qint64> marksCount; // shown beside it when 1 or more
    Tone marksTone = Tone::dim;
    bool changeSteps = false;      // previous and next change
};

Controls controls(const State& state);

// "Close tab (Alt+Super+W)": the chord the navigator's keys close a tab with.
QString closeHelp();

// One choice of the mode picker.
struct ModeChoice {
    QString symbol;
    QString title;
    PreviewMode mode;
    QString help;
};
std::span<const ModeChoice> modeChoices();
Tone modeTone(PreviewMode choice, PreviewMode current);

// The colour of a kind of change mark.
QColor kindColor(DiffMarkKind kind);
// A pill's tint: the colour of its only kind; none for several or none.
std::optional<QColor> pillTint(const QList<DiffMarkKind>& kinds);
// One bar per kind, in order.
QList<QColor> pillBars(const QList<DiffMarkKind>& kinds);

} // namespace PaneControlsModel
