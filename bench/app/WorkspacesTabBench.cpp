// The Workspaces tab over the 20 workspaces a new set of preferences holds:
// "Toggle all visible" (one write of the whole list per workspace, each
// redrawing the dots, the rows and the stepper) and one step of the visible
// count (again one write per workspace). Writes go to the settings store as
// the tab makes them; nothing forces them to disk in between.
#include "MirelNotes/Preferences/SettingStepper.h"
#include "MirelNotes/Preferences/WorkspacesTab.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "../BenchSettings.h"

#include <QCheckBox>
#include <QToolButton>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<AppPreferences> freshPreferences()
{
    return std::make_unique<AppPreferences>(benchSettings(),
                                            QStringLiteral("bench.workspaces.") + QUuid::createUuid().toString(QUuid::Id128));
}

void toggleAllVisible(benchmark::State& state)
{
    const std::unique_ptr<AppPreferences> prefs = freshPreferences();
    WorkspacesTab tab(*prefs);
    tab.resize(960, 900);
    tab.show();
    for (auto _ : state)
        tab.toggleAllVisible().click();
    state.SetItemsProcessed(state.iterations() * prefs->workspaces().size());
}
BENCHMARK(toggleAllVisible)->Unit(benchmark::kMillisecond);

void stepVisibleCount(benchmark::State& state)
{
    const std::unique_ptr<AppPreferences> prefs = freshPreferences();
    WorkspacesTab tab(*prefs);
    tab.resize(960, 900);
    tab.show();
    SettingStepper& stepper = *tab.findChild<SettingStepper*>();
    bool up = true;
    for (auto _ : state) {
        (up ? stepper.increment() : stepper.decrement()).click();
        up = !up;
    }
    state.SetItemsProcessed(state.iterations() * prefs->workspaces().size());
}
BENCHMARK(stepVisibleCount)->Unit(benchmark::kMillisecond);

} // namespace
