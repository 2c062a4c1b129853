#pragma once

#include "MirelNotesCore/Notes/Below.h"
#include "MirelNotes/Ui/AppState.h"
