// Renders arbitrary note text with a caret, raw mode and size tier taken from
// the input, then edits it and renders again: the store must keep the text
// unchanged, every run inside it, and the edited pass must equal a fresh
// whole pass. The first four bytes choose caret (two), flags and edit; input
// that then begins with FF FE is read as UTF-16 (unpaired surrogates too).
#include "FuzzPreferences.h"
#include "MirelNotes/Renderer/RenderTarget.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Rendering/TableInfo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class FuzzTarget : public QObject, public RenderTarget {
public:
    QString content;
    qsizetype caretAt = 0;
    StyleStore styles;

    QString text() const override { return content; }
    qsizetype caret() const override { return caretAt; }
    double columnWidth() const override { return 700; }
    const RendererReadOnlyProvider* readOnlyProvider() const override { return nullptr; }
    std::optional<double> viewportHeight() const override { return 400; }
    std::optional<TextRange> viewportRange() const override { return TextRange{0, std::min<qsizetype>(content.size(), 500)}; }
    StyleStore& store() override { return styles; }
    QObject* handle() override { return this; }
    void pushStyles() override { styles.takeDirtyRanges(); }
    void redisplay() override {}
};

[[noreturn]] void fail(const char* what, const QString& input)
{
    std::fprintf(stderr, "%s\ninput: %s\n", what, qPrintable(input.left(200)));
    std::abort();
}

QString decode(const std::uint8_t* data, std::size_t size)
{
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE)
        return QString(reinterpret_cast<const QChar*>(data + 2), qsizetype((size - 2) / 2));
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Every styling of a grid table makes a new object: tables of equal content
// are made one, so that two stores compare by what they say.
std::shared_ptr<const TableInfo> canonicalTable(const std::shared_ptr<const TableInfo>& table)
{
    static std::vector<std::shared_ptr<const TableInfo>> seen;
    for (const std::shared_ptr<const TableInfo>& known : seen) {
        if (known->sameTable(*table))
            return known;
    }
    if (seen.size() > 64)
        seen.clear();
    seen.push_back(table);
    return table;
}

std::vector<std::pair<TextRange, TextAttributes>> runsOf(const StyleStore& store)
{
    std::vector<std::pair<TextRange, TextAttributes>> runs;
    for (const auto& [range, attrs] : store.runs({0, store.length()})) {
        if (range.start < 0 || range.end > store.length() || range.isEmpty())
            fail("a run outside the text", store.text());
        TextAttributes copy = *attrs;
        if (const auto* table = attrs->get<std::shared_ptr<const TableInfo>>(AttributeKey::tableRendered))
            copy.set(AttributeKey::tableRendered, canonicalTable(*table));
        runs.emplace_back(range, copy);
    }
    return runs;
}

void render(FuzzTarget& target, WYSIWYGRenderer& renderer)
{
    renderer.render(target);
    if (target.styles.text() != target.content)
        fail("the store's text differs from the view's", target.content);
    runsOf(target.styles);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::uint8_t flags = data[2];
    QString text = decode(data + 4, size - 4);
    if (flags & 2)
        text.prepend(QString((flags & 4) ? 6000 : 3000, u'\n')); // the larger tiers
    FuzzTarget target;
    target.content = text;
    target.caretAt = qsizetype(data[0] | data[1] << 8) % (text.size() + 1);
    WYSIWYGRenderer renderer(fuzzPreferences());
    renderer.setRawMode(flags & 1);
    render(target, renderer);
    renderer.reapplyVisible(target);
    const qsizetype at = text.isEmpty() ? 0 : qsizetype(data[3]) * text.size() / 256;
    if (data[3] & 1)
        target.content.remove(at, 1);
    else
        target.content.insert(at, QStringLiteral("*`[\n").at(data[3] / 2 % 4));
    render(target, renderer);
    if (target.content.isEmpty())
        return 0;
    FuzzTarget fresh;
    fresh.content = target.content;
    fresh.caretAt = target.caretAt;
    WYSIWYGRenderer freshRenderer(fuzzPreferences());
    freshRenderer.setRawMode(flags & 1);
    render(fresh, freshRenderer);
    if (runsOf(fresh.styles) != runsOf(target.styles))
        fail("an edited pass differs from a fresh whole pass", target.content);
    return 0;
}
