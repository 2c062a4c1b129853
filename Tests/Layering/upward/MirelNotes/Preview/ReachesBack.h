#pragma once

#include "MirelNotes/Editor/ReachesAcross.h"
