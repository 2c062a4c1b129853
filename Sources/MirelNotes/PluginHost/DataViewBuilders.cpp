#include "DataViewBuilders.h"

#include "ComponentSite.h"
#include "PluginBoardView.h"
#include "PluginListView.h"
#include "PluginTableView.h"

#include <QBoxLayout>
#include <QLabel>

namespace ComponentBuilders {

namespace {

void addViewPlaceholder(const ComponentSite& site)
{
    site.add(site.label(QStringLiteral("View not yet implemented"), SemanticToken::muted));
}

} // namespace

void build(const Component::List& node, const ComponentSite& site)
{
    auto* list = new PluginListView(node.config, site.inputs, site.position);
    site.layout.addWidget(list, list->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag ? 1 : 0);
}

void build(const Component::Table& node, const ComponentSite& site)
{
    site.layout.addWidget(new PluginTableView(node.config, site.inputs), 1);
}

void build(const Component::Board& node, const ComponentSite& site)
{
    site.add(new PluginBoardView(node.config, site.inputs, site.position));
}

void build(const Component::Timeline& node, const ComponentSite& site)
{
    const ComponentViewSlots& makers = site.inputs.views;
    if (!makers.timeline)
        return;
    // The journal scrolls on its own, below its sort bar: it takes the height offered.
    if (std::unique_ptr<QWidget> timeline = makers.timeline(node.config, site.inputs, site.position))
        site.layout.addWidget(timeline.release(), 1);
}

void build(const Component::Calendar&, const ComponentSite& site) { addViewPlaceholder(site); }
void build(const Component::Gallery&, const ComponentSite& site) { addViewPlaceholder(site); }

} // namespace ComponentBuilders
