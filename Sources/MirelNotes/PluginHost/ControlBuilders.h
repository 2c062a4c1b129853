#pragma once

#include "MirelNotesCore/Plugins/ComponentNode.h"

struct ComponentSite;

// Buttons, menus and links: the controls that act.
namespace ComponentBuilders {

void build(const Component::Button& node, const ComponentSite& site);
void build(const Component::Menu& node, const ComponentSite& site);
void build(const Component::Link& node, const ComponentSite& site);

} // namespace ComponentBuilders
