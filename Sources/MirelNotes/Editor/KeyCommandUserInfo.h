#pragma once

#include "MirelNotesCore/Editing/EditorKeyDispatch.h"

#include <QVariantMap>

// The user info that goes with the notification a key command posts, each
// value stored with the type its reader takes: "index" and "groupIndex" as
// int, "deltaW" and "deltaH" as double. Empty for the other commands.
QVariantMap keyCommandUserInfo(const EditorKeyDispatch& dispatch);
