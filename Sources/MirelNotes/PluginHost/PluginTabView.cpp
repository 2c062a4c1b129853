/*
 * Builds a bar of buttons, a divider and, below them, the content of one tab. selectTab() stores
 * the new index, restyles the buttons and replaces the content; the constructor ends with the same
 * two last steps. Both read m_selected, so the remembered index is fetched before them, and the
 * column must exist before content is added to it.
 */
#include "PluginTabView.h"

#include "PluginComponentView.h"
#include "PluginPalette.h"

#include "MirelNotes/Ui/Divider.h"
#include "MirelNotes/Ui/LiteralAmpersands.h"

#include <QPushButton>
#include <QVBoxLayout>

PluginTabView::PluginTabView(std::vector<Component::TabEntry> tabs, RenderInputs inputs, NodePosition position,
                             QWidget* parent)
    : QWidget(parent)
    , m_tabs(std::move(tabs))
    , m_inputs(std::move(inputs))
    , m_position(std::move(position))
{
    // Without a view state the selection starts at 0 and is lost with this widget.
    if (m_inputs.viewState)
        m_selected = m_inputs.viewState->value(stateKey(), 0).toInt();
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 4);
    bar->setSpacing(0);
    for (size_t index = 0; index < m_tabs.size(); ++index) {
        auto* button = new QPushButton(literalAmpersands(m_tabs[index].label));
        button->setObjectName(QStringLiteral("pluginTabButton"));
        button->setFlat(true);
        connect(button, &QPushButton::clicked, this, [this, index] { selectTab(int(index)); });
        bar->addWidget(button);
        m_buttons.push_back(button);
    }
    bar->addStretch(1);
    m_column->addLayout(bar);
    m_column->addWidget(makeDivider(Qt::Horizontal, PluginPalette::color(m_inputs.theme, SemanticToken::dividerToken)));
    styleButtons();
    buildContent();
}

void PluginTabView::selectTab(int index)
{
    // Building the current tab again would throw away whatever state its widgets hold.
    if (index == m_selected)
        return;
    m_selected = index;
    if (m_inputs.viewState)
        m_inputs.viewState->insert(stateKey(), index);
    styleButtons();
    buildContent();
}

QString PluginTabView::stateKey() const
{
    return QStringLiteral("tab:") + m_position.path;
}

void PluginTabView::styleButtons()
{
    for (size_t index = 0; index < m_buttons.size(); ++index) {
        const bool selected = int(index) == m_selected;
        const QColor text = PluginPalette::color(m_inputs.theme, selected ? SemanticToken::accent : SemanticToken::muted);
        const QColor fill = selected ? PluginPalette::color(m_inputs.theme, SemanticToken::surface) : QColor(Qt::transparent);
        m_buttons[index]->setStyleSheet(
            QStringLiteral("#pluginTabButton { color: %1; background: %2; border: none; border-radius: 4px; padding: 6px 12px; }")
                .arg(PluginPalette::css(text), PluginPalette::css(fill)));
    }
}

void PluginTabView::buildContent()
{
    // Deleting a widget also takes it out of its layout, so the column never holds two contents.
    delete m_content;
    m_content = nullptr;
    // Set back first, so that an early return does not leave the expanding policy of the former
    // tab.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A remembered index can be too large for the tabs given now: 3 with two tabs shows no content
    // and marks no button, until a tab is clicked.
    if (m_selected < 0 || size_t(m_selected) >= m_tabs.size())
        return;
    m_content = new PluginComponentView(*m_tabs[size_t(m_selected)].content, m_inputs, m_position.child(m_selected));
    m_column->addWidget(m_content, 1);
    m_content->show();
    // A tab holding a view that takes the height offered (a table) takes it too.
    const bool fills = m_content->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
    setSizePolicy(QSizePolicy::Expanding, fills ? QSizePolicy::Expanding : QSizePolicy::Preferred);
}
