#pragma once

#include "MirelNotesCore/Notes/Below.h"
#include "MirelNotes/Shell/AppState.h"
