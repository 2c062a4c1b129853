#include "MirelNotes/HistoryPanels/SidebarWidth.h"

#include <algorithm>

double SidebarWidth::dragged(double startWidth, double dx)
{
    return std::max(std::min(startWidth - dx, maximum), minimum);
}
