#pragma once

#include "MirelNotesCore/Platform/ReachesUp.h"
#include "Sibling.h"
