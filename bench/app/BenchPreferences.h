#pragma once

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "../BenchSettings.h"

// A bench's preferences under a suite of its own, with the text fonts pinned
// so that runs on machines whose default fonts differ draw the same glyphs.
class BenchPreferences : public AppPreferences {
public:
    explicit BenchPreferences(const QString& suite)
        : AppPreferences(benchSettings(), suite)
    {
        setBodyFontName(QStringLiteral("DejaVu Sans"));
        setMonoFontName(QStringLiteral("DejaVu Sans Mono"));
    }
};
