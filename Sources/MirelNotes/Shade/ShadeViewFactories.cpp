/*
 * Turns a bundle of arguments into one of the standard views. The content goes straight to
 * ContentView::make, while the pull tab becomes either an awning strip or a single tab, its
 * arguments copied into a setup object that is then moved into the view's constructor.
 */
#include "ShadeViewFactories.h"

#include "MirelNotes/Shade/AwningPullTabView.h"
#include "MirelNotes/Shade/ContentView.h"
#include "MirelNotes/Shade/PullTabView.h"

std::unique_ptr<QWidget> ShadeViewFactories::standardContent(const ShadeContentArguments& arguments)
{
    return ContentView::make(arguments);
}

std::unique_ptr<QWidget> ShadeViewFactories::standardPullTab(const PullTabArguments& arguments)
{
    // The shade controller always hands in its preferences.
    Q_ASSERT(arguments.prefs);
    if (arguments.awning) {
        AwningSetup setup;
        setup.canShrink = arguments.canShrink;
        // The awning takes the tap as its toggle; the shadow, the accent and the tear-off callback
        // go to the single tab alone.
        setup.onToggle = arguments.onTap;
        setup.quit = arguments.quit;
        setup.setOutline = arguments.setOutline;
        setup.onDragStateChanged = arguments.onDragStateChanged;
        return std::make_unique<AwningPullTabView>(std::move(setup), *arguments.prefs);
    }
    PullTabSetup setup;
    setup.showShadow = arguments.showShadow;
    setup.canShrink = arguments.canShrink;
    setup.accent = arguments.accent;
    setup.onTap = arguments.onTap;
    setup.onTearOff = arguments.onTearOff;
    setup.quit = arguments.quit;
    setup.setOutline = arguments.setOutline;
    setup.onDragStateChanged = arguments.onDragStateChanged;
    return std::make_unique<PullTabView>(std::move(setup), *arguments.prefs);
}
