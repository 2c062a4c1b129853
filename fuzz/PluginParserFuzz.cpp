// Feeds any bytes through the path a plug-in file takes (strict decoding, the
// front-matter block, the plug-in parser) and checks that no layout tree comes
// out deeper than the cap that everything walking it relies on.
#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Plugins/PluginParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Declared ahead because the walk is recursive: a node asks payloadDepth for its contents, which
// comes back here for the nodes they hold.
int depthOf(const ComponentNode& node);

// Gives 0 for an empty list, so a container without children counts no deeper than a leaf.
int deepest(const NodeList& nodes)
{
    int depth = 0;
    for (const ComponentNode& child : nodes)
        depth = std::max(depth, depthOf(child));
    return depth;
}

// For slots that may be empty: nothing there adds 0. The first star opens the optional, the second
// the box.
int depthOf(const std::optional<NodeBox>& box)
{
    return box ? depthOf(**box) : 0;
}

// Depth of what a payload holds, without the node itself. A kind not tested here falls through to
// 0 and counts as a leaf, so a new kind that holds nodes needs its own branch, or the cap check
// misses everything below it.
int payloadDepth(const ComponentNode::Payload& payload)
{
    using namespace Component;
    if (const auto* p = std::get_if<VStack>(&payload))
        return deepest(p->children);
    if (const auto* p = std::get_if<HStack>(&payload))
        return deepest(p->children);
    if (const auto* p = std::get_if<Card>(&payload))
        return deepest(p->children);
    if (const auto* p = std::get_if<Tabs>(&payload)) {
        int depth = 0;
        for (const TabEntry& tab : p->tabs)
            depth = std::max(depth, depthOf(*tab.content));
        return depth;
    }
    if (const auto* p = std::get_if<SplitPane>(&payload))
        return std::max(depthOf(*p->first), depthOf(*p->second));
    if (const auto* p = std::get_if<Scroll>(&payload))
        return depthOf(*p->content);
    if (const auto* p = std::get_if<Collapsible>(&payload))
        return depthOf(*p->content);
    if (const auto* p = std::get_if<Board>(&payload))
        return depthOf(p->config.card);
    if (const auto* p = std::get_if<Timeline>(&payload))
        return depthOf(p->config.item);
    if (const auto* p = std::get_if<Calendar>(&payload))
        return depthOf(p->config.item);
    if (const auto* p = std::get_if<List>(&payload))
        return depthOf(p->config.item);
    if (const auto* p = std::get_if<Gallery>(&payload))
        return depthOf(p->config.item);
    if (const auto* p = std::get_if<Conditional>(&payload))
        return std::max(depthOf(*p->then), depthOf(p->else_));
    if (const auto* p = std::get_if<ForEach>(&payload))
        return depthOf(*p->item);
    return 0;
}

// The node counts 1 itself: a VStack holding a Card that holds one leaf gives 1 + 1 + 1 = 3.
int depthOf(const ComponentNode& node)
{
    return 1 + payloadDepth(node.payload());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const NoteFileReadResult decoded =
        NoteFileCodec::decode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Bytes the strict decoding refuses never reach the parser.
    if (!decoded.note)
        return 0;
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/vault/plugins/fuzz.md"));
    const std::optional<PluginDefinition> definition = PluginParser::parse(decoded.note->text, url);
    // A depth equal to the cap still passes. A definition may come without a layout, which leaves
    // nothing to measure.
    if (definition && definition->layout && depthOf(*definition->layout) > maxComponentDepth) {
        std::fprintf(stderr, "layout deeper than the cap\n");
        std::abort();
    }
    // The text is thrown away; the call is there so that rendering also runs over each layout that
    // passed the depth check.
    if (definition)
        (void)(definition->layout ? definition->layout->oneLineRendering() : QString());
    return 0;
}
