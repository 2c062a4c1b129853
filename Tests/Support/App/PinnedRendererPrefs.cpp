#include "PinnedRendererPrefs.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

namespace MirelTest {

void pinRendererPrefs(AppPreferences& prefs, Theme theme)
{
    prefs.setBodyFontName(QStringLiteral("DejaVu Sans"));
    prefs.setMonoFontName(QStringLiteral("DejaVu Sans Mono"));
    prefs.setHeadingFontName(QStringLiteral("DejaVu Sans"));
    prefs.setTableFontName(QStringLiteral("DejaVu Sans Mono"));
    prefs.setTheme(theme);
}

} // namespace MirelTest
