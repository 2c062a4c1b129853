/*
 * Turns a pane's state into plain values for the header controls, and change kinds into pill
 * colours. The functions keep no state of their own apart from the constant table of modes, so
 * equal input gives equal output. Tones are named here and become colours in the widget, whereas
 * the change kinds get fixed colours that ignore the theme.
 */
#include "MirelNotes/Navigator/PaneControlsModel.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotesCore/Settings/KeyBinding.h"

#include <array>

namespace PaneControlsModel {

namespace {

// The macOS virtual key code of W.
constexpr qint64 closeTabKeyCode = 13;

} // namespace

QString closeHelp()
{
    return QStringLiteral("Close tab (%1)")
        .arg(shortcutDisplayString(closeTabKeyCode, KeyBinding::control | KeyBinding::option));
}

// Starts from the defaults, so an untracked note returns early with no count, a dim marks tone and
// no change steps, whatever its marks hold.
Controls controls(const State& state)
{
    Controls shown;
    shown.openInWindow = state.canOpenInWindow;
    shown.close = !state.isOnly;
    if (shown.close)
        shown.closeHelp = closeHelp();
    shown.lineNumbersTone = state.showLineNumbers ? Tone::accent : Tone::dim;
    shown.lineNumbersHelp =
        state.showLineNumbers ? QStringLiteral("Hide line numbers") : QStringLiteral("Show line numbers");
    shown.diffGroup = state.isTracked;
    if (!shown.diffGroup)
        return shown;
    // Marks may be null, which counts as 0. A count of 0 leaves marksCount empty, so the button
    // shows no "0".
    const qint64 count = state.marks ? changeCount(*state.marks) : 0;
    if (count >= 1)
        shown.marksCount = count;
    shown.marksTone = state.showDiffMarkers ? Tone::red : Tone::dim;
    shown.changeSteps = state.marks && !state.marks->isEmpty();
    return shown;
}

std::span<const ModeChoice> modeChoices()
{
    // Static because the returned span only points at the array; a local one would be gone on
    // return. The order here is the picker's order.
    static const std::array<ModeChoice, 3> choices{{
        {QStringLiteral("doc.richtext"), QStringLiteral("Preview"), PreviewMode::preview,
         QStringLiteral("WYSIWYG preview")},
        {QStringLiteral("curlybraces"), QStringLiteral("Raw"), PreviewMode::raw, QStringLiteral("Raw markdown")},
        {QStringLiteral("plusminus"), QStringLiteral("Diff"), PreviewMode::diff, QStringLiteral("Show changes")},
    }};
    return choices;
}

Tone modeTone(PreviewMode choice, PreviewMode current)
{
    return choice == current ? Tone::foreground : Tone::dim;
}

QColor kindColor(DiffMarkKind kind)
{
    switch (kind) {
    case DiffMarkKind::added:
        return QColor::fromRgbF(0.2f, 0.78f, 0.44f);
    case DiffMarkKind::changed:
        return QColor::fromRgbF(0.95f, 0.65f, 0.1f);
    case DiffMarkKind::deleted:
        break;
    }
    return QColor::fromRgbF(0.85f, 0.15f, 0.15f);
}

// Counts entries, not distinct kinds: one added gives green, while an empty list or two entries
// give no tint.
std::optional<QColor> pillTint(const QList<DiffMarkKind>& kinds)
{
    if (kinds.size() != 1)
        return std::nullopt;
    return kindColor(kinds.front());
}

QList<QColor> pillBars(const QList<DiffMarkKind>& kinds)
{
    QList<QColor> bars;
    for (DiffMarkKind kind : kinds)
        bars << kindColor(kind);
    return bars;
}

} // namespace PaneControlsModel
