#include "LayoutViewFactory.h"

LayoutViewFactory& LayoutViewFactory::installed()
{
    static LayoutViewFactory factory;
    return factory;
}
