#pragma once

#include "MirelNotesCore/Plugins/ComponentNode.h"

struct ComponentSite;

// Progress bars and statistics.
namespace ComponentBuilders {

void build(const Component::Progress& node, const ComponentSite& site);
void build(const Component::Stat& node, const ComponentSite& site);

} // namespace ComponentBuilders
