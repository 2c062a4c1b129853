#pragma once

#include "MirelNotes/Ui/Below.h"
#include "MirelNotes/Shell/AppDelegate.h"
