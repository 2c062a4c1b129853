#pragma once

#include "MirelNotesCore/Plugins/ComponentNode.h"

struct ComponentSite;

// Conditionals, for-each loops and web views.
namespace ComponentBuilders {

void build(const Component::Conditional& node, const ComponentSite& site);
void build(const Component::ForEach& node, const ComponentSite& site);
void build(const Component::Webview& node, const ComponentSite& site);

} // namespace ComponentBuilders
