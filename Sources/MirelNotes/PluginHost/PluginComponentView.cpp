/*
 * Turns one layout node into widgets inside a box layout. makeLayoutPage() wraps a view for the
 * host, the view's constructor sets up the budget and a column, and append() checks depth and
 * budget before choosing the builder for the node's kind. The wish for full height travels the
 * other way, from a child's size policy to the view and from there to the page.
 */
#include "PluginComponentView.h"

#include "ComponentBuilders.h"
#include "ComponentSite.h"
#include "PluginPalette.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// Whether something in the layout asks for all the height offered (an empty
// state, a table); otherwise the page's content sits at the top.
bool pageFillsHeight(const QBoxLayout& layout)
{
    // A spacer or a nested layout has no widget, hence the null check; the flag test accepts
    // Expanding and MinimumExpanding but not Preferred.
    for (int i = 0; i < layout.count(); ++i)
        if (const QWidget* widget = layout.itemAt(i)->widget();
            widget && widget->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag)
            return true;
    return false;
}

// Where a build stopped for its budget.
QLabel* budgetNotice(const RenderInputs& inputs)
{
    const QString text = QStringLiteral("Only part of this page is shown: its layout builds more than %1 items.")
                             .arg(QLocale(QLocale::English).toString(LayoutBudget::maxNodes));
    AppLogger::log(QStringLiteral("A plug-in layout stopped at %1 items").arg(LayoutBudget::maxNodes),
                   QStringLiteral("plugins"), LogEntry::Level::info);
    auto* notice = new QLabel(text);
    notice->setObjectName(QStringLiteral("pluginLayoutBudgetNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setWordWrap(true);
    QPalette palette = notice->palette();
    palette.setColor(QPalette::WindowText, PluginPalette::color(inputs.theme, SemanticToken::warning));
    notice->setPalette(palette);
    return notice;
}

} // namespace

PluginComponentView::PluginComponentView(const ComponentNode& node, RenderInputs inputs, NodePosition position,
                                         QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    // Only a view without a budget makes one; views given these inputs then draw on the same
    // count, so nesting does not start it afresh.
    if (!m_inputs.budget)
        m_inputs.budget = std::make_shared<LayoutBudget>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    append(node, m_inputs, position, *column);
    // Read after append(), once the children and their policies are in the column.
    if (pageFillsHeight(*column))
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void PluginComponentView::append(const ComponentNode& node, const RenderInputs& inputs, const NodePosition& position,
                                 QBoxLayout& layout)
{
    // Tested before the budget, so a node that is too deep uses none of it.
    if (position.depth > maxComponentDepth)
        return;
    if (inputs.budget && !inputs.budget->take()) {
        if (inputs.budget->tellOnce())
            layout.addWidget(budgetNotice(inputs));
        return;
    }
    const ComponentSite site{inputs, position, layout};
    // The payload's type picks the builder, so a new kind of node needs a build() that accepts it
    // before this compiles.
    std::visit([&site](const auto& payload) { ComponentBuilders::build(payload, site); }, node.payload());
}

std::unique_ptr<QWidget> PluginComponentView::makeLayoutPage(const ComponentNode& layout, RenderInputs inputs)
{
    auto page = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(page.get());
    // Has no parent until its layout puts it under the page, which then owns it.
    auto* view = new PluginComponentView(layout, std::move(inputs));
    column->addWidget(view);
    if (!(view->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag))
        column->addStretch(1);
    return page;
}
