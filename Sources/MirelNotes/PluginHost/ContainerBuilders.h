#pragma once

#include "MirelNotesCore/Plugins/ComponentNode.h"

struct ComponentSite;

// Stacks, cards, split panes, scroll areas, collapsibles, tabs, spacers and dividers.
namespace ComponentBuilders {

void build(const Component::VStack& node, const ComponentSite& site);
void build(const Component::HStack& node, const ComponentSite& site);
void build(const Component::Card& node, const ComponentSite& site);
void build(const Component::Tabs& node, const ComponentSite& site);
void build(const Component::SplitPane& node, const ComponentSite& site);
void build(const Component::Scroll& node, const ComponentSite& site);
void build(const Component::Collapsible& node, const ComponentSite& site);
void build(const Component::Spacer& node, const ComponentSite& site);
void build(const Component::Divider& node, const ComponentSite& site);

} // namespace ComponentBuilders
