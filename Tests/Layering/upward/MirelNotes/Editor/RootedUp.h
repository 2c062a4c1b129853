#pragma once

#include "MirelNotes/Editor/../Shell/AppDelegate.h"
