#pragma once

#include "MirelNotesCore/Platform/UserDefaultsRegistry.h"

// The settings registry of a bench program: one for the whole run, as the
// application has, made on first use and ended at exit, writing what is
// pending. Objects a bench keeps in statics are made after it and end first.
inline UserDefaultsRegistry& benchSettings()
{
    static UserDefaultsRegistry settings;
    return settings;
}
