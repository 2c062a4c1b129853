#include "CloseWindowShortcut.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

void addCloseWindowShortcut(QWidget& window)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, &QWidget::close);
}
