#pragma once

#include "FileRevealer.h"
#include "UpdaterService.h"

// The desktop's services, made once by the application at start-up and handed
// to the windows that use them: the file manager that shows a file or folder,
// and the updater behind "Check for Updates…".
struct DesktopServices {
    FileRevealer revealer{FileRevealer::sessionBusCall(), FileRevealer::desktopOpener()};
    UpdaterService updater;
};
