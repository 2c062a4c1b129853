// The font picker's list with about 500 families, as a system with many fonts
// installed has: one keystroke in the filter (the source read again, every
// name lower-cased and compared, the model reset, the visible rows drawn) and
// the list's first paint on opening, each row in its own face.
#include "MirelNotes/Preferences/FontFamilyDelegate.h"
#include "MirelNotes/Preferences/FontPickerPopover.h"

#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The installed families repeated under numbered names up to about 500, so
// each row still looks up a face.
QStringList manyFamilies()
{
    const QStringList installed = installedFontFamilies();
    QStringList families;
    for (int i = 0; families.size() < 500; ++i) {
        const QString base = installed.isEmpty() ? QStringLiteral("Family") : installed.at(i % installed.size());
        families.append(i < installed.size() ? base : QStringLiteral("%1 %2").arg(base).arg(i));
    }
    return families;
}

void paintList(QListView& list)
{
    QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    list.viewport()->render(&painter);
}

void filterKeystroke(benchmark::State& state)
{
    const QStringList families = manyFamilies();
    FontPickerPopover popover([&families] { return families; }, [] { return QStringLiteral("DejaVu Sans"); });
    popover.show();
    const QStringList typed{QStringLiteral("s"), QStringLiteral("sa"), QStringLiteral("san"), QStringLiteral("sa")};
    qsizetype next = 0;
    for (auto _ : state) {
        popover.filterField().setText(typed.at(next++ % typed.size()));
        paintList(popover.list());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(filterKeystroke)->Unit(benchmark::kMicrosecond);

void listFirstPaint(benchmark::State& state)
{
    const QStringList families = manyFamilies();
    for (auto _ : state) {
        FontPickerPopover popover([&families] { return families; }, [&families] { return families.at(250); });
        popover.show();
        popover.scrollToCurrent();
        paintList(popover.list());
    }
}
BENCHMARK(listFirstPaint)->Unit(benchmark::kMicrosecond);

} // namespace
