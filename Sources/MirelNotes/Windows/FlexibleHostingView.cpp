#include "FlexibleHostingView.h"

#include <QVBoxLayout>

namespace {

// The content fills the host whatever its hints say.
void makeFlexible(QWidget& widget)
{
    widget.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    widget.setMinimumSize(0, 0);
}

} // namespace

FlexibleHostingView::FlexibleHostingView(QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    makeFlexible(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout would otherwise set the window's minimum size from the content's.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setContent(content);
}

void FlexibleHostingView::setContent(QWidget* content)
{
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (!m_content)
        return;
    makeFlexible(*m_content);
    layout()->addWidget(m_content);
}
