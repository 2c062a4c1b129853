/*
 * Declares one build overload for each text-like node, so the node's static type picks the
 * builder; results go into the ComponentSite, which is only named here and must be included by
 * whoever calls.
 */
#pragma once

#include "MirelNotesCore/Plugins/ComponentNode.h"

struct ComponentSite;

// Texts, headings, badges, icons and the empty state.
namespace ComponentBuilders {

void build(const Component::Text& node, const ComponentSite& site);
void build(const Component::Heading& node, const ComponentSite& site);
void build(const Component::Badge& node, const ComponentSite& site);
void build(const Component::BadgeRow& node, const ComponentSite& site);
void build(const Component::Icon& node, const ComponentSite& site);
void build(const Component::Markdown& node, const ComponentSite& site);
void build(const Component::EmptyState& node, const ComponentSite& site);

} // namespace ComponentBuilders
