#include "PluginComponentView.h"

#include "ComponentBuilders.h"
#include "ComponentSite.h"
#include "LayoutViewFactory.h"

#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <QVBoxLayout>

namespace {

// Whether something in the layout asks for all the height offered (an empty
// state, a table); otherwise the page's content sits at the top.
bool pageFillsHeight(const QBoxLayout& layout)
{
    for (int i = 0; i < layout.count(); ++i)
        if (const QWidget* widget = layout.itemAt(i)->widget();
            widget && widget->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag)
            return true;
    return false;
}

} // namespace

PluginComponentView::PluginComponentView(const ComponentNode& node, RenderInputs inputs, NodePosition position,
                                         QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    append(node, m_inputs, position, *column);
    if (pageFillsHeight(*column))
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void PluginComponentView::append(const ComponentNode& node, const RenderInputs& inputs, const NodePosition& position,
                                 QBoxLayout& layout)
{
    if (position.depth > maxComponentDepth)
        return;
    const ComponentSite site{inputs, position, layout};
    std::visit([&site](const auto& payload) { ComponentBuilders::build(payload, site); }, node.payload());
}

std::unique_ptr<QWidget> PluginComponentView::makeLayoutPage(const LayoutPageArguments& arguments)
{
    RenderInputs inputs;
    inputs.context = arguments.context;
    inputs.documents = arguments.documents;
    inputs.theme = arguments.theme;
    inputs.onAction = arguments.onAction;
    inputs.viewState = &arguments.viewState;
    inputs.keptViews = arguments.keptViews;
    auto page = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(page.get());
    auto* view = new PluginComponentView(arguments.layout, std::move(inputs));
    column->addWidget(view);
    if (!(view->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag))
        column->addStretch(1);
    return page;
}
