#pragma once

#include "MirelNotesCore/Notes/Below.h"
#include "Sibling.h"
