/*
 * Builds two shade views and passes their ownership to the caller: the content through
 * ContentView::make, the pull tab as a parentless PlainPullTab.
 */
#include "ShadeViewFactories.h"

#include "PlainPullTab.h"

#include "MirelNotes/Shade/ContentView.h"

std::unique_ptr<QWidget> ShadeViewFactories::standardContent(const ShadeContentArguments& arguments)
{
    return ContentView::make(arguments);
}

std::unique_ptr<QWidget> ShadeViewFactories::plainPullTab(const PullTabArguments& arguments)
{
    return std::make_unique<PlainPullTab>(arguments);
}
