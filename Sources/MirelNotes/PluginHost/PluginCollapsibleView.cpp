/*
 * Shows a toggle button and, below it, a body that is visible while the button is on. A click and
 * a restored state both go through setExpanded(), which brings the button, the arrow, the stored
 * state and the body into line.
 */
#include "PluginCollapsibleView.h"

#include "PluginComponentView.h"
#include "PluginPalette.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keyed by place in the layout, not by title: two sections with the same title at different
// positions keep separate states.
QString collapsibleStateKey(const NodePosition& position)
{
    return QStringLiteral("open:") + position.path;
}

} // namespace

PluginCollapsibleView::PluginCollapsibleView(const QString& title, ComponentNode content, RenderInputs inputs,
                                             NodePosition position, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_inputs(std::move(inputs))
    , m_position(std::move(position))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    m_disclosure = new QToolButton;
    m_disclosure->setText(title);
    m_disclosure->setCheckable(true);
    m_disclosure->setAutoRaise(true);
    m_disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_disclosure->setArrowType(Qt::RightArrow);
    QPalette palette = m_disclosure->palette();
    palette.setColor(QPalette::ButtonText, PluginPalette::color(m_inputs.theme, SemanticToken::foreground));
    m_disclosure->setPalette(palette);
    m_column->addWidget(m_disclosure, 0, Qt::AlignLeft);
    connect(m_disclosure, &QToolButton::toggled, this, &PluginCollapsibleView::setExpanded);
    // A position with no entry yet reads as false and stays collapsed.
    if (m_inputs.viewState && m_inputs.viewState->value(collapsibleStateKey(m_position)).toBool())
        setExpanded(true);
}

bool PluginCollapsibleView::isExpanded() const
{
    return m_disclosure->isChecked();
}

void PluginCollapsibleView::setExpanded(bool expanded)
{
    {
        // A change by setChecked() emits toggled, which is connected to this very method; blocking
        // it keeps a direct call from entering it a second time.
        const QSignalBlocker blocked(m_disclosure);
        m_disclosure->setChecked(expanded);
    }
    m_disclosure->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    if (m_inputs.viewState)
        m_inputs.viewState->insert(collapsibleStateKey(m_position), expanded);
    // Collapsing only hides the body, so expanding again shows the same widget.
    if (expanded && !m_body) {
        m_body = new PluginComponentView(m_content, m_inputs, m_position.child(0));
        m_column->addWidget(m_body);
    }
    if (m_body)
        m_body->setVisible(expanded);
}
