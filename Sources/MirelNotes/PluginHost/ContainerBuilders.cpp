#include "ContainerBuilders.h"

#include "ComponentSite.h"
#include "PluginCollapsibleView.h"
#include "PluginPalette.h"
#include "PluginTabView.h"

#include "MirelNotes/Ui/Divider.h"
#include "MirelNotesCore/Database/TemplateEngine.h"

#include <QBoxLayout>
#include <QFrame>
#include <QScrollArea>
#include <QSplitter>

namespace ComponentBuilders {

namespace {

QWidget* stackOf(const NodeList& children, QBoxLayout::Direction direction, int spacing, const ComponentSite& site,
                 QWidget* stack = nullptr)
{
    if (!stack)
        stack = new QWidget;
    auto* layout = new QBoxLayout(direction, stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    const ComponentSite inner{site.inputs, site.position, *layout};
    for (size_t index = 0; index < children.size(); ++index)
        inner.addChild(children[index], qsizetype(index));
    return stack;
}

bool fillsHeight(const QLayout& layout)
{
    for (int i = 0; i < layout.count(); ++i)
        if (const QWidget* widget = layout.itemAt(i)->widget();
            widget && widget->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag)
            return true;
    return false;
}

// A container holding a view that takes the height offered (a table, a
// journal) takes it too, so that view gets it.
void takeHeightOfContent(QWidget& container)
{
    container.setSizePolicy(QSizePolicy::Expanding,
                            fillsHeight(*container.layout()) ? QSizePolicy::Expanding : QSizePolicy::Preferred);
}

} // namespace

void build(const Component::VStack& node, const ComponentSite& site)
{
    QWidget* stack = stackOf(node.children, QBoxLayout::TopToBottom, 8, site);
    takeHeightOfContent(*stack);
    site.add(stack);
}

// Children keep their own widths. Only a spacer or a child that grows (a
// text field, a markdown text) takes the room left in the row; without one the
// row is as wide as its children and sits at the leading edge of its stack.
void build(const Component::HStack& node, const ComponentSite& site)
{
    QWidget* row = stackOf(node.children, QBoxLayout::LeftToRight, 8, site);
    const bool flexible = row->layout()->expandingDirections() & Qt::Horizontal;
    row->setSizePolicy(flexible ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
    site.add(row);
}

void build(const Component::Card& node, const ComponentSite& site)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("pluginCard"));
    card->setStyleSheet(QStringLiteral("#pluginCard { background: %1; border-radius: 6px; }")
                            .arg(PluginPalette::css(site.color(SemanticToken::surface))));
    stackOf(node.children, QBoxLayout::TopToBottom, 4, site, card);
    card->layout()->setContentsMargins(8, 8, 8, 8);
    takeHeightOfContent(*card);
    site.add(card);
}

void build(const Component::Tabs& node, const ComponentSite& site)
{
    site.add(new PluginTabView(node.tabs, site.inputs, site.position));
}

void build(const Component::SplitPane& node, const ComponentSite& site)
{
    auto* split = new QSplitter(Qt::Horizontal);
    split->setChildrenCollapsible(false);
    split->addWidget(site.childWidget(*node.first, 0));
    split->addWidget(site.childWidget(*node.second, 1));
    split->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    site.add(split);
}

void build(const Component::Scroll& node, const ComponentSite& site)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(site.childWidget(*node.content, 0));
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    site.add(scroll);
}

void build(const Component::Collapsible& node, const ComponentSite& site)
{
    site.add(new PluginCollapsibleView(TemplateEngine::render(node.title, site.inputs.context), *node.content,
                                       site.inputs, site.position));
}

void build(const Component::Spacer&, const ComponentSite& site)
{
    site.layout.addStretch(1);
}

void build(const Component::Divider&, const ComponentSite& site)
{
    const Qt::Orientation across = site.isRow() ? Qt::Vertical : Qt::Horizontal;
    // across the whole stack, unaligned
    site.layout.addWidget(makeDivider(across, site.color(SemanticToken::dividerToken)));
}

} // namespace ComponentBuilders
