/*
 * Keeps one content widget in a layout without margins.
 */
#include "ShadeWindow.h"

#include <QVBoxLayout>

ShadeWindow::ShadeWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Mirel Notes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ShadeWindow::setContent(std::unique_ptr<QWidget> content)
{
    // Deleting the old widget also takes it out of the layout; addWidget then makes the new one
    // this window's child.
    delete m_content;
    m_content = content.release();
    if (m_content)
        layout()->addWidget(m_content);
}
