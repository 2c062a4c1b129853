#pragma once

#include "MirelNotesCore/Platform/UserDefaultsRegistry.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QTemporaryDir>

// The preferences the fuzzed views style with: the default settings, kept in a
// folder of their own so a run never reads or writes the user's settings.
inline AppPreferences& fuzzPreferences()
{
    static QTemporaryDir folder;
    static UserDefaultsRegistry settings(folder.path());
    static AppPreferences prefs(settings, AppPreferences::defaultSuiteName());
    return prefs;
}
