#pragma once

#include "MirelNotesCore/Plugins/ComponentNode.h"

struct ComponentSite;

// The larger views over the page's documents: lists, tables, boards, timelines and the placeholders of the views not drawn yet.
namespace ComponentBuilders {

void build(const Component::List& node, const ComponentSite& site);
void build(const Component::Table& node, const ComponentSite& site);
void build(const Component::Board& node, const ComponentSite& site);
void build(const Component::Timeline& node, const ComponentSite& site);
void build(const Component::Calendar& node, const ComponentSite& site);
void build(const Component::Gallery& node, const ComponentSite& site);

} // namespace ComponentBuilders
