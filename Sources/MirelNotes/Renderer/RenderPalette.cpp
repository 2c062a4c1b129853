/*
 * Turns the preferences into the colours and font specs of one pass. Colours are worked out at
 * each call from the current theme, with the accent standing in for the theme's heading, bullet,
 * list and link colours in the chromatic themes. Fonts pass through two layers of memory: the
 * family answers shared by the whole process, and the optionals of one palette, filled at first
 * use and not refreshed after. So a font setting changed in mid-pass may not show in the palette
 * at hand, while a change of the application's fonts empties only the shared layer.
 */
#include "MirelNotes/Renderer/RenderPalette.h"

#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Each family look-up asks fontconfig through every alias, and every pass
// makes a palette: the answers are kept until the application's fonts change.
struct FamilyAnswers {
    QHash<QString, QString> resolved; // the empty name: the system's fixed family
    QHash<QString, bool> installed;
    QHash<QString, bool> boldFace;
};

FamilyAnswers& familyAnswers()
{
    static FamilyAnswers answers;
    // Set up once, on the first call: the application object has to exist by then for font changes
    // to be followed.
    static const QMetaObject::Connection watch = [] {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        // The answers are emptied by assignment to the same static object, so a reference taken
        // from familyAnswers() earlier still refers to the live one.
        return app ? QObject::connect(app, &QGuiApplication::fontDatabaseChanged,
                                      [] { familyAnswers() = FamilyAnswers(); })
                   : QMetaObject::Connection();
    }();
    Q_UNUSED(watch);
    return answers;
}

// A "no" is kept like a "yes", so a missing family also costs one look-up until the fonts change.
bool isInstalled(const QString& family)
{
    QHash<QString, bool>& installed = familyAnswers().installed;
    if (const auto known = installed.constFind(family); known != installed.constEnd())
        return *known;
    const bool answer = QFontDatabase::hasFamily(family);
    installed.insert(family, answer);
    return answer;
}

// A family named for a heavy weight, as single-face families are.
bool namesABoldFace(const QString& family)
{
    // The heavy word has to be a word of its own and the last one: "Foo Black" matches, while "Foo
    // Bold Italic" and the run-together "FooBold" do not. Trimming lets a name with trailing
    // spaces still reach the end anchor.
    static const QRegularExpression boldWord(
        QStringLiteral("\\b(bold|black|heavy|extrabold|ultrabold|semibold|demibold)$"),
        QRegularExpression::CaseInsensitiveOption);
    return boldWord.match(family.trimmed()).hasMatch();
}

// A family with no face lighter than bold (every style the database lists
// for it weighs bold or more).
bool hasOnlyBoldStyles(const QString& family)
{
    const QStringList styles = QFontDatabase::styles(family);
    // all_of is true for an empty list, so without the first test a family with no listed styles
    // would count as bold.
    return !styles.isEmpty() && std::ranges::all_of(styles, [&family](const QString& style) {
        return QFontDatabase::weight(family, style) >= QFont::Bold;
    });
}

} // namespace

RenderPalette::RenderPalette(const AppPreferences& prefs, std::optional<qint64> accentGroup)
    : m_prefs(prefs)
    , m_accentGroup(accentGroup)
{
}

PaletteColor RenderPalette::accent() const
{
    return m_prefs.accentColor(m_accentGroup, false);
}

PaletteColor RenderPalette::cHead() const
{
    return isChromatic(theme()) ? accent() : themeColors().heading;
}

PaletteColor RenderPalette::cBullet() const
{
    return isChromatic(theme()) ? accent() : themeColors().foreground;
}

PaletteColor RenderPalette::cList() const
{
    return isChromatic(theme()) ? accent() : themeColors().list;
}

PaletteColor RenderPalette::cLink() const
{
    const Theme current = theme();
    if (!isChromatic(current))
        return themeColors().link;
    PaletteColor color = accent();
    // Moves each channel away from the plain accent so that links stand apart from headings and
    // lists: 0.50 becomes 0.38 in the light chromatic theme and 0.65 in the other case. The limits
    // keep 0.05 from going below 0 and 0.90 from going above 1; alpha stays as it was.
    const auto shift = [current](double c) {
        return current == Theme::chromaticLight ? std::max(c - 0.12, 0.0) : std::min(c + 0.15, 1.0);
    };
    color.r = shift(color.r);
    color.g = shift(color.g);
    color.b = shift(color.b);
    return color;
}

bool RenderPalette::codeColorsActive() const
{
    // The scopes all and none decide whatever the theme is; only featured leaves the switch and
    // goes on to the theme test.
    switch (m_prefs.codeColorScope()) {
    case CodeColorScope::all:
        return true;
    case CodeColorScope::none:
        return false;
    case CodeColorScope::featured:
        break;
    }
    const Theme current = theme();
    return current == Theme::dark || current == Theme::light || isChromatic(current);
}

// Two switches have to agree before the user's colour is used, the scope and the setting's own
// isEnabled; otherwise the caller's fallback stands.
PaletteColor RenderPalette::codeColor(const AdaptiveColor& setting, const PaletteColor& fallback) const
{
    if (codeColorsActive() && setting.isEnabled)
        return setting.resolved(theme());
    return fallback;
}

PaletteColor RenderPalette::cFenceCode() const
{
    return codeColor(m_prefs.fenceCodeColor(), themeColors().code);
}

PaletteColor RenderPalette::cInlineCode() const
{
    return codeColor(m_prefs.inlineCodeColor(), themeColors().code);
}

PaletteColor RenderPalette::cFenceCodeBg() const
{
    return codeColor(m_prefs.fenceCodeBgColor(), themeColors().codeBg);
}

PaletteColor RenderPalette::cInlineCodeBg() const
{
    PaletteColor fallback = themeColors().codeBg;
    // Only the theme's background is thinned to 0.3; a colour taken from the setting is returned
    // as it resolves.
    fallback.a = 0.3;
    return codeColor(m_prefs.inlineCodeBgColor(), fallback);
}

PaletteColor RenderPalette::syntaxColor(SyntaxTokenKind kind, const RenderPalette& palette)
{
    // These colours are fixed and do not follow the theme. Only plain leaves the switch and takes
    // the palette's fence colour, which does.
    switch (kind) {
    case SyntaxTokenKind::keyword:
        return {0.84, 0.52, 0.90, 1};
    case SyntaxTokenKind::string:
        return {0.98, 0.64, 0.46, 1};
    case SyntaxTokenKind::comment:
        return {0.42, 0.54, 0.42, 1};
    case SyntaxTokenKind::number:
        return {0.64, 0.92, 0.97, 1};
    case SyntaxTokenKind::type:
        return {0.35, 0.90, 0.76, 1};
    case SyntaxTokenKind::function:
        return {0.66, 0.80, 0.99, 1};
    case SyntaxTokenKind::property:
        return {0.80, 0.90, 0.70, 1};
    case SyntaxTokenKind::operator_:
        return {0.80, 0.80, 0.80, 1};
    case SyntaxTokenKind::plain:
        break;
    }
    return palette.cFenceCode();
}

QString RenderPalette::systemFixedFamily()
{
    // The empty key can share this hash with the named families because resolvedFamily turns an
    // empty name away before it looks here.
    QHash<QString, QString>& answers = familyAnswers().resolved;
    if (const auto known = answers.constFind(QString()); known != answers.constEnd())
        return *known;
    const QString family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    answers.insert(QString(), family);
    return family;
}

// The general family is not kept here; headingFont asks with an empty name and keeps the answer
// for its pass.
QString RenderPalette::resolvedHeadingFamily(const QString& family)
{
    return !family.isEmpty() && isInstalled(family) ? family
                                                    : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QString RenderPalette::resolvedFamily(const QString& family)
{
    if (family.isEmpty())
        return systemFixedFamily();
    QHash<QString, QString>& answers = familyAnswers().resolved;
    if (const auto known = answers.constFind(family); known != answers.constEnd())
        return *known;
    // The fallback is stored under the missing name, so the next look-up ends at the hash.
    // systemFixedFamily may insert into this same hash, which is why the iterator above is not
    // used past this point.
    const QString resolved = isInstalled(family) ? family : systemFixedFamily();
    answers.insert(family, resolved);
    return resolved;
}

const QString& RenderPalette::fixedFamily() const
{
    if (!m_fixedFamily)
        m_fixedFamily = systemFixedFamily();
    return *m_fixedFamily;
}

FontSpec RenderPalette::baseFont() const
{
    // A body font that is unset or not installed becomes the system's fixed-pitch family, as
    // resolvedFamily has no other fallback.
    if (!m_baseFont)
        m_baseFont = FontSpec{resolvedFamily(m_prefs.bodyFontName()), m_prefs.effectiveBodyFontSize()};
    return *m_baseFont;
}

FontSpec RenderPalette::boldFont() const
{
    FontSpec font = baseFont();
    font.weight = FontSpec::boldWeight;
    return font;
}

FontSpec RenderPalette::italicFont() const
{
    FontSpec font = baseFont();
    font.italic = true;
    return font;
}

FontSpec RenderPalette::boldItalicFont() const
{
    FontSpec font = boldFont();
    font.italic = true;
    return font;
}

FontSpec RenderPalette::codeFont() const
{
    if (!m_codeFont)
        m_codeFont = FontSpec{resolvedFamily(m_prefs.monoFontName()), m_prefs.effectiveMonoFontSize()};
    return *m_codeFont;
}

FontSpec RenderPalette::tableFont() const
{
    return FontSpec{resolvedFamily(m_prefs.tableFontName()), m_prefs.effectiveTableFontSize()};
}

bool RenderPalette::isBoldFace(const QString& family)
{
    QHash<QString, bool>& answers = familyAnswers().boldFace;
    if (const auto known = answers.constFind(family); known != answers.constEnd())
        return *known;
    // The name is tried first, as it needs no database query; the styles are walked only when the
    // name says nothing.
    const bool answer = namesABoldFace(family) || hasOnlyBoldStyles(family);
    answers.insert(family, answer);
    return answer;
}

FontSpec RenderPalette::headingFont(int level, double scale) const
{
    // Zoom is added before scaling: level 2 at zoom 2 and scale 1 gives 23. The floor of 8 catches
    // small scales: level 4 at zoom 0 and scale 0.5 would give 7.5.
    const double base = level == 1 ? 26 : level == 2 ? 21 : level == 3 ? 17 : 15;
    const double size = std::max(scale * (m_prefs.zoomLevel() + base), 8.0);
    if (!m_headingFamily) {
        const QString family = m_prefs.headingFontName();
        // An empty string is an answer here, unlike an unset optional: it records that the look-up
        // was done and failed, so it is not repeated for each heading.
        m_headingFamily = isInstalled(family) ? family : QString();
    }
    // A bold face is drawn as it is, not emboldened again; any other family
    // takes the level's weight, or its headings would weigh no more than text.
    if (!m_headingFamily->isEmpty() && isBoldFace(*m_headingFamily))
        return FontSpec{*m_headingFamily, size};
    if (!m_generalFamily)
        m_generalFamily = resolvedHeadingFamily(QString());
    const QString& family = m_headingFamily->isEmpty() ? *m_generalFamily : *m_headingFamily;
    const int weight = level <= 2 ? FontSpec::boldWeight : FontSpec::semiboldWeight;
    return FontSpec{family, size, weight};
}

FontSpec RenderPalette::checkboxFont() const
{
    // Takes the system's fixed family, not the code font, so the monospace setting has no effect
    // on boxes.
    return FontSpec{fixedFamily(), baseFont().pixelSize};
}

FontSpec RenderPalette::codeFontScaled(qsizetype at, const StyleStore& store) const
{
    const FontSpec code = codeFont();
    // Reads the font already written at this place, so the surrounding style has to be in the
    // store before inline code is styled. With a body of 16, code in a 26 pixel heading comes out
    // at 26, while 16.4 counts as body text and gets the code font's own size.
    const FontSpec* surrounding = store.value<FontSpec>(at, AttributeKey::font);
    if (!surrounding || std::abs(surrounding->pixelSize - baseFont().pixelSize) <= 0.5)
        return code;
    if (code.family != m_prefs.monoFontName())
        return code; // the code family is missing: the code font itself
    return FontSpec{code.family, surrounding->pixelSize};
}

double RenderPalette::codeCharWidth() const
{
    // Measured once per palette at the code font's normal size, not at the scaled size of code in
    // headings.
    if (!m_codeCharWidth)
        m_codeCharWidth = QFontMetricsF(QtStyleConversion::toQFont(codeFont())).horizontalAdvance(QStringLiteral("M"));
    return *m_codeCharWidth;
}
