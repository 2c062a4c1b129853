#include "ComponentViewSlots.h"

ComponentViewSlots& ComponentViewSlots::installed()
{
    static ComponentViewSlots makers;
    return makers;
}
