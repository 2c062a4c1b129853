#pragma once

#include "MirelNotesCore/Plugins/ComponentNode.h"

struct ComponentSite;

// Inputs that show a context value read-only, and the placeholders of those not drawn yet.
namespace ComponentBuilders {

void build(const Component::TextField& node, const ComponentSite& site);
void build(const Component::Select& node, const ComponentSite& site);
void build(const Component::Checkbox& node, const ComponentSite& site);
void build(const Component::Toggle& node, const ComponentSite& site);
void build(const Component::MultiSelectInput& node, const ComponentSite& site);
void build(const Component::DatePicker& node, const ComponentSite& site);
void build(const Component::TagEditor& node, const ComponentSite& site);
void build(const Component::Stepper& node, const ComponentSite& site);
void build(const Component::Slider& node, const ComponentSite& site);

} // namespace ComponentBuilders
