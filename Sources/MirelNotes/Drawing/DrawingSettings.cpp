/*
 * Gathers the preferences, fonts and theme colours that a paint needs into one value. read() sets
 * the preferences pointer and the accent group, then has three helpers fill in flags, fonts and
 * colours. The colour step reads the accent group back from the result, so it has to be set
 * before. The value keeps a pointer to the preferences, which must outlive its use.
 */
#include "DrawingSettings.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotes/Ui/SystemColors.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QFontDatabase>

#include <algorithm>

namespace {

QColor opaque(const PaletteColor& color)
{
    QColor converted = QtStyleConversion::toQColor(color);
    // Replaces the colour's own alpha, so a pass that wants transparency sets it itself.
    converted.setAlphaF(1.0);
    return converted;
}

void readFlags(const AppPreferences& prefs, DrawingSettings& s)
{
    s.codeBlockMaxWidth = prefs.codeBlockMaxWidth();
    s.codeBlockShowLangHeader = prefs.codeBlockShowLangHeader();
    s.useSystemCheckbox = prefs.useSystemCheckbox();
    s.checkboxStyle = prefs.checkboxStyle();
    s.checkboxColorMode = prefs.checkboxColorMode();
    s.tableStripedRows = prefs.tableStripedRows();
    s.showTableRowLines = prefs.showTableRowLines();
    s.showTableColumnLines = prefs.showTableColumnLines();
}

void readFonts(const AppPreferences& prefs, DrawingSettings& s)
{
    s.bodyFont = DrawingSettings::fontNamed(prefs.bodyFontName(), prefs.effectiveBodyFontSize());
    s.monoFont = DrawingSettings::fontNamed(prefs.monoFontName(), prefs.effectiveMonoFontSize());
    s.numberFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A body size of 16 gives 13; a size of 11 would give 8 and is held at 9.
    s.numberFont.setPixelSize(std::max(qRound(prefs.effectiveBodyFontSize()) - 3, 9));
    s.tableFont = FontSpec{RenderPalette::resolvedFamily(prefs.tableFontName()), prefs.effectiveTableFontSize()};
    s.tableHeaderFont = s.tableFont;
    s.tableHeaderFont.weight = FontSpec::boldWeight;
}

void readColors(const RenderPalette& palette, QColor gutterAccent, DrawingSettings& s)
{
    const ThemePalette& theme = palette.themeColors();
    s.theme = palette.theme();
    s.dim = opaque(theme.dim);
    s.foreground = opaque(theme.foreground);
    s.heading = opaque(theme.heading);
    s.accent = opaque(palette.prefs().accentColor(s.accentGroup, false));
    // The fallback needs the accent, which the line above has just set.
    s.gutterAccent = gutterAccent.isValid() ? gutterAccent : s.accent;
    s.cHead = QtStyleConversion::toQColor(palette.cHead());
    s.cBullet = QtStyleConversion::toQColor(palette.cBullet());
    s.cFenceCode = QtStyleConversion::toQColor(palette.cFenceCode());
    s.cFenceCodeBg = QtStyleConversion::toQColor(palette.cFenceCodeBg());
    s.cInlineCodeBg = QtStyleConversion::toQColor(palette.cInlineCodeBg());
    s.tableHeaderText = isChromatic(s.theme) ? s.accent : s.heading;
    s.whitespaceMark = QtStyleConversion::toQColor(SystemColors::tertiaryLabel());
    // The caret bar's secondary label colour: the text colour at half strength.
    s.caretBar = s.foreground;
    // Half strength times a further 0.7 leaves an alpha of 0.35.
    s.caretBar.setAlphaF(0.5 * 0.7);
    s.codeCharWidth = palette.codeCharWidth();
}

} // namespace

// The family check is the renderer's remembered one: asking the font database
// goes to fontconfig, a tenth of a keystroke's frame when done on every paint.
QFont DrawingSettings::fontNamed(const QString& family, double pixelSize)
{
    // A family counts as installed when resolving it gives back the same name; an empty or
    // substituted name takes the system's fixed-pitch font.
    const bool known = !family.isEmpty() && RenderPalette::resolvedFamily(family) == family;
    QFont font = known ? QFont(family) : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Qt wants a pixel size above zero, so 0.4, which rounds to 0, becomes 1.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    return font;
}

DrawingSettings DrawingSettings::read(const AppPreferences& prefs, std::optional<qint64> accentGroup,
                                      QColor gutterAccent)
{
    DrawingSettings s;
    s.prefs = &prefs;
    s.accentGroup = accentGroup;
    readFlags(prefs, s);
    readFonts(prefs, s);
    // The palette is a temporary that lives until this call returns, so readColors copies what it
    // needs out of it.
    readColors(RenderPalette(prefs, accentGroup), gutterAccent, s);
    return s;
}
