#pragma once

#include <QPalette>

// The standard controls' colours for a dark or a light window. The shade
// follows the theme's darkness, not the desktop's, so its lists, fields and
// menus take one of these two palettes instead of the application's.
QPalette appearancePalette(bool dark);
