#pragma once

#include <QString>

class AppPreferences;

// The render key of the Editor tab's sample: the values of every setting the
// sample's styling reads, joined by "|". The preview renders again only when
// its key (or its text) changes, so a setting outside the key costs no
// rendering.
QString previewRenderID(const AppPreferences& prefs);
