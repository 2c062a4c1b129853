#include "ComponentSite.h"

#include "KeptPageViews.h"
#include "PluginComponentView.h"
#include "PluginPalette.h"

#include "MirelNotes/Ui/PlainTextLabel.h"

#include <QBoxLayout>
#include <QLabel>

void ComponentSite::add(QWidget* widget) const
{
    if (isRow()) {
        layout.addWidget(widget, 0, Qt::AlignVCenter);
        return;
    }
    const bool grows = widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    layout.addWidget(widget, 0, grows ? Qt::Alignment() : Qt::AlignLeft);
}

void ComponentSite::addChild(const ComponentNode& node, qsizetype index) const
{
    addChild(node, index, inputs);
}

void ComponentSite::addChild(const ComponentNode& node, qsizetype index, const RenderInputs& childInputs) const
{
    PluginComponentView::append(node, childInputs, position.child(index), layout);
}

QWidget* ComponentSite::childWidget(const ComponentNode& node, qsizetype index) const
{
    return new PluginComponentView(node, inputs, position.child(index));
}

bool ComponentSite::isRow() const
{
    return layout.direction() == QBoxLayout::LeftToRight || layout.direction() == QBoxLayout::RightToLeft;
}

QColor ComponentSite::color(SemanticToken token, double opacity) const
{
    return PluginPalette::color(inputs.theme, token, opacity);
}

QLabel* ComponentSite::label(const QString& text, SemanticToken token) const
{
    return plainTextLabel(text, color(token));
}

QWidget* ComponentSite::keptView(const QString& what, const std::function<std::unique_ptr<QWidget>()>& make) const
{
    if (!inputs.keptViews)
        return make().release();
    return inputs.keptViews->obtain(position.path + u'\n' + what, make);
}

QVariant ComponentSite::state(const QString& kind, const QVariant& fallback) const
{
    return inputs.viewState ? inputs.viewState->value(kind + u':' + position.path, fallback) : fallback;
}

void ComponentSite::setState(const QString& kind, const QVariant& value) const
{
    if (inputs.viewState)
        inputs.viewState->insert(kind + u':' + position.path, value);
}
