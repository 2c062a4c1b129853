#pragma once

#include "MirelNotes/Renderer/ReachesUp.h"
#include "MirelNotes/Preview/ReachesBack.h"
