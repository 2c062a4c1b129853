#pragma once

#include "MirelNotesCore/Markdown/SyntaxHighlighter.h"
#include "MirelNotesCore/Rendering/TextAttributes.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <optional>

class StyleStore;

// The renderer's colours and fonts, worked out from the settings. A palette
// lives for one pass: it remembers the fonts it has looked up (a font
// database look-up per styled span made a pass over 100 KB take 200 ms), and
// the next pass makes a new one, so a change of theme, accent, font or zoom
// shows at once. Fonts come back as core FontSpecs in pixels (a "point" of the
// settings is a device-independent pixel here).
class RenderPalette {
public:
    // accentGroup: the workspace whose accent the chromatic themes use; none
    // for the active one.
    RenderPalette(const AppPreferences& prefs, std::optional<qint64> accentGroup);

    // The settings, read at the moment of use.
    const AppPreferences& prefs() const { return m_prefs; }
    Theme theme() const { return m_prefs.theme(); }
    const ThemePalette& themeColors() const { return palette(theme()); }

    // Colours that follow the accent in the chromatic themes.
    PaletteColor cHead() const;
    PaletteColor cBullet() const;
    PaletteColor cList() const;
    PaletteColor cLink() const;

    PaletteColor cDim() const { return themeColors().dim; }
    PaletteColor cFenceCode() const;
    PaletteColor cInlineCode() const;
    PaletteColor cFenceCodeBg() const;
    PaletteColor cInlineCodeBg() const;
    bool codeColorsActive() const;
    static PaletteColor syntaxColor(SyntaxTokenKind kind, const RenderPalette& palette);
    static PaletteColor clearColor() { return PaletteColor{0, 0, 0, 0}; }

    FontSpec baseFont() const;
    FontSpec boldFont() const;
    FontSpec italicFont() const;
    FontSpec boldItalicFont() const;
    FontSpec codeFont() const;
    FontSpec tableFont() const;
    FontSpec headingFont(int level, double scale) const;
    FontSpec checkboxFont() const;
    static FontSpec microFont() { return FontSpec::micro(); }
    // The code font for inline code at `at`: at the surrounding size when that
    // differs from the body size by more than half a point (code in a heading).
    FontSpec codeFontScaled(qsizetype at, const StyleStore& store) const;
    // The width of "M" in the code font.
    double codeCharWidth() const;

    // family when the font database has it, else the system fixed-pitch family.
    static QString resolvedFamily(const QString& family);
    static QString systemFixedFamily();
    // The heading's family: the named one when installed, else the system's
    // general family. Headings are drawn bold and semibold by level unless
    // the family is a bold face.
    static QString resolvedHeadingFamily(const QString& family);
    // Whether headings in family are drawn as the family is (a bold face),
    // rather than at their level's weight: its name ends in a heavy weight's
    // word, or it has no face lighter than bold.
    static bool isBoldFace(const QString& family);

private:
    PaletteColor accent() const;
    PaletteColor codeColor(const AdaptiveColor& setting, const PaletteColor& fallback) const;
    const QString& fixedFamily() const;

    const AppPreferences& m_prefs;
    std::optional<qint64> m_accentGroup;
    mutable std::optional<FontSpec> m_baseFont;
    mutable std::optional<FontSpec> m_codeFont;
    mutable std::optional<QString> m_fixedFamily;
    mutable std::optional<QString> m_headingFamily; // empty when the setting names no installed family
    mutable std::optional<QString> m_generalFamily;
    mutable std::optional<double> m_codeCharWidth;
};
