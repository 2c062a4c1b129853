#include "PreviewRenderID.h"

#include "MirelNotesCore/Markdown/FrontMatterValue.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QJsonDocument>
#include <QStringList>

namespace {

QString renderIDFlagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Every field of the colour: both colours, the automatic light flag, the
// enabled flag and the role. Compact JSON writes each number so that it
// reads back the same, so any change of a field changes the text.
QString renderIDColorText(const AdaptiveColor& color)
{
    return QString::fromUtf8(QJsonDocument(color.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace

QString previewRenderID(const AppPreferences& prefs)
{
    const QStringList values{
        rawValue(prefs.theme()),
        renderIDFlagText(prefs.useSystemCheckbox()),
        rawValue(prefs.checkboxStyle()),
        rawValue(prefs.checkboxColorMode()),
        QString::number(prefs.editorMargin()),
        prefs.bodyFontName(),
        FrontMatterValue::doubleText(prefs.bodyFontSize()),
        prefs.monoFontName(),
        FrontMatterValue::doubleText(prefs.monoFontSize()),
        prefs.headingFontName(),
        prefs.tableFontName(),
        FrontMatterValue::doubleText(prefs.tableFontSize()),
        renderIDFlagText(prefs.showTableRowLines()),
        renderIDFlagText(prefs.showTableColumnLines()),
        renderIDFlagText(prefs.tableStripedRows()),
        renderIDFlagText(prefs.codeBlockSoftWrap()),
        renderIDFlagText(prefs.codeBlockShowLangHeader()),
        renderIDColorText(prefs.inlineCodeColor()),
        renderIDColorText(prefs.inlineCodeBgColor()),
        renderIDColorText(prefs.fenceCodeColor()),
        renderIDColorText(prefs.fenceCodeBgColor()),
    };
    return values.join(QLatin1Char('|'));
}
