#include "LogicBuilders.h"

#include "ComponentSite.h"

#include "MirelNotesCore/Database/TemplateEngine.h"
#include "MirelNotesCore/Plugins/ComponentValues.h"

#include <QWidget>

namespace ComponentBuilders {

// A false condition without an else adds nothing, so it takes no room.
void build(const Component::Conditional& node, const ComponentSite& site)
{
    if (TemplateEngine::evaluateCondition(node.expression, site.inputs.context))
        site.addChild(*node.then, 0);
    else if (node.else_)
        site.addChild(**node.else_, 1);
}

// The items go straight into the enclosing stack, each over its own context,
// until the build's budget stops them.
void build(const Component::ForEach& node, const ComponentSite& site)
{
    const std::optional<FrontMatterValue::Array> elements =
        ComponentValues::forEachSource(node.items, site.inputs.context);
    if (!elements)
        return;
    const LayoutBudget* budget = site.inputs.budget.get();
    for (qsizetype index = 0; index < elements->size() && !(budget && budget->hasStopped()); ++index)
        site.addChild(*node.item, index,
                      site.inputs.over(ComponentValues::mergeContext(site.inputs.context, elements->at(index), index,
                                                                     elements->size()),
                                       site.inputs.documents));
}

void build(const Component::Webview& node, const ComponentSite& site)
{
    const ComponentViewSlots& makers = site.inputs.views;
    if (!makers.webview)
        return;
    // A new result or theme builds the page anew; the web page stays loaded.
    QWidget* page = site.keptView(QStringLiteral("webview:") + node.src.value_or(QString()),
                                  [&] { return makers.webview(node.src, site.inputs); });
    if (!page)
        return;
    page->setMinimumHeight(200);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    site.add(page);
}

} // namespace ComponentBuilders
