#include "ShadeViewFactories.h"

#include "PlainPullTab.h"
#include "PlainShadePanel.h"

std::unique_ptr<QWidget> ShadeViewFactories::plainContent(const ShadeContentArguments& arguments)
{
    return std::make_unique<PlainShadePanel>(arguments.prefs);
}

std::unique_ptr<QWidget> ShadeViewFactories::plainPullTab(const PullTabArguments& arguments)
{
    return std::make_unique<PlainPullTab>(arguments);
}
