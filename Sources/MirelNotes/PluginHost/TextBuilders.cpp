/*
 * Turns the text-like nodes of a plug-in page into widgets, one overload for each node type. Each
 * takes fonts from PluginTextStyles and colours from the site, fills in template text where the
 * node has it, and hands the finished widget to the site's layout. Nothing is kept between calls,
 * so a changed context needs a new build.
 */
#include "TextBuilders.h"

#include "ComponentSite.h"
#include "PluginPill.h"
#include "PluginSymbolView.h"
#include "PluginTextStyle.h"

#include "MirelNotesCore/Database/TemplateEngine.h"

#include <QBoxLayout>
#include <QLabel>

namespace ComponentBuilders {

namespace {

// Fills the template from the context of the node being built, so a nested view with its own
// context gets its own values.
QString renderedText(const QString& text, const ComponentSite& site)
{
    return TemplateEngine::render(text, site.inputs.context);
}

// Levels outside 1 to 3, zero and negative ones included, become a headline.
PluginTextStyle headingStyle(qint64 level)
{
    switch (level) {
    case 1: return PluginTextStyle::title1;
    case 2: return PluginTextStyle::title2;
    case 3: return PluginTextStyle::title3;
    default: return PluginTextStyle::headline;
    }
}

} // namespace

void build(const Component::Text& node, const ComponentSite& site)
{
    QLabel* label = site.label(renderedText(node.value, site), node.style.value_or(SemanticToken::foreground));
    label->setFont(PluginTextStyles::font(PluginTextStyle::body));
    site.add(label);
}

void build(const Component::Heading& node, const ComponentSite& site)
{
    QLabel* label = site.label(renderedText(node.value, site), SemanticToken::title);
    const PluginTextStyle style = headingStyle(node.level);
    // Level 2 gives title2 in bold; level 5 gives headline, for which Normal is passed instead of
    // Bold.
    label->setFont(PluginTextStyles::font(style, style == PluginTextStyle::headline ? QFont::Normal : QFont::Bold));
    site.add(label);
}

// Text and fill share one colour, the fill at an opacity of 0.2, so one token styles the whole
// badge.
void build(const Component::Badge& node, const ComponentSite& site)
{
    const SemanticToken token = node.style.value_or(SemanticToken::accent);
    const PluginPill pill{site.color(token), site.color(token, 0.2), PluginTextStyles::font(PluginTextStyle::caption)};
    site.add(pill.make(renderedText(node.value, site)));
}

void build(const Component::BadgeRow& node, const ComponentSite& site)
{
    const std::optional<FrontMatterValue> value = site.inputs.context.value(node.field);
    const std::optional<FrontMatterValue::Array> elements = value ? value->arrayValue() : std::nullopt;
    // A field that is missing or holds no array adds no widget at all, while an empty array still
    // adds a row without pills.
    if (!elements)
        return;
    const PluginPill pill{site.color(SemanticToken::accent), site.color(SemanticToken::accent, 0.15),
                          PluginTextStyles::font(PluginTextStyle::caption)};
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // Elements are shown as they are, not rendered as templates: they are values of the document,
    // not text of the plug-in.
    for (const FrontMatterValue& element : *elements)
        layout->addWidget(pill.make(element.asString()), 0, Qt::AlignVCenter);
    // Takes the width left over, so the pills keep their own size at the leading edge.
    layout->addStretch(1);
    site.add(row);
}

void build(const Component::Icon& node, const ComponentSite& site)
{
    site.add(new PluginSymbolView(node.name, site.color(node.style.value_or(SemanticToken::foreground)),
                                  PluginTextStyles::pixelSize(PluginTextStyle::body)));
}

void build(const Component::Markdown& node, const ComponentSite& site)
{
    QLabel* label = site.label(renderedText(node.value, site), SemanticToken::foreground);
    label->setFont(PluginTextStyles::font(PluginTextStyle::body));
    // Long text wraps, and the expanding width below gives it the full column to wrap in.
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    site.add(label);
}

void build(const Component::EmptyState& node, const ComponentSite& site)
{
    auto* state = new QWidget;
    state->setObjectName(QStringLiteral("pluginEmptyState"));
    state->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(state);
    column->setSpacing(8);
    // This stretch and the one at the end share the spare height and keep the content in the
    // middle.
    column->addStretch(1);
    if (node.icon)
        column->addWidget(new PluginSymbolView(*node.icon, site.color(SemanticToken::muted),
                                               PluginTextStyles::pixelSize(PluginTextStyle::largeTitle)),
                          0, Qt::AlignHCenter);
    // The message is used as written, without template rendering.
    QLabel* message = site.label(node.message, SemanticToken::muted);
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Goes to the layout directly, with a stretch of 1, so that the state takes the height the
    // page has left.
    site.layout.addWidget(state, 1);
}

} // namespace ComponentBuilders
