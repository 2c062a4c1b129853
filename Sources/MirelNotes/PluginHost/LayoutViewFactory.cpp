#include "LayoutViewFactory.h"

#include "PluginComponentView.h"

LayoutViewFactory& LayoutViewFactory::installed()
{
    static LayoutViewFactory factory{&PluginComponentView::makeLayoutPage};
    return factory;
}
