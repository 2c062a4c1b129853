/*
 * Builds the widgets for progress bars and statistics. Each overload renders the node's templates
 * over the site's context, sets up a widget from the results and hands it to the site as its last
 * step.
 */
#include "NumberBuilders.h"

#include "ComponentSite.h"
#include "PluginTextStyle.h"

#include "MirelNotesCore/Database/TemplateEngine.h"
#include "MirelNotesCore/Plugins/ComponentValues.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace ComponentBuilders {

void build(const Component::Progress& node, const ComponentSite& site)
{
    // Both parts of the fraction are templates, so they are rendered to text before being parsed
    // together.
    const ComponentValues::ProgressFraction fraction =
        ComponentValues::parseProgress(TemplateEngine::render(node.value, site.inputs.context),
                                       TemplateEngine::render(node.max, site.inputs.context));
    auto* bar = new QProgressBar;
    // QProgressBar ignores a value outside its range, so the range is set before the value.
    bar->setRange(0, ComponentValues::progressSteps);
    bar->setValue(fraction.steps());
    bar->setTextVisible(false);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    site.add(bar);
}

void build(const Component::Stat& node, const ComponentSite& site)
{
    auto* stat = new QWidget;
    auto* column = new QVBoxLayout(stat);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* value = site.label(TemplateEngine::render(node.value, site.inputs.context), SemanticToken::foreground);
    value->setFont(PluginTextStyles::font(PluginTextStyle::title2, QFont::Bold));
    QLabel* label = site.label(TemplateEngine::render(node.label, site.inputs.context), SemanticToken::muted);
    label->setFont(PluginTextStyles::font(PluginTextStyle::caption));
    column->addWidget(value, 0, Qt::AlignHCenter);
    column->addWidget(label, 0, Qt::AlignHCenter);
    // Fixed in both directions, the pair keeps its size hint instead of stretching with the page.
    stat->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    site.add(stat);
}

} // namespace ComponentBuilders
