#pragma once

#include <MirelNotes/Shell/AppState.h>
