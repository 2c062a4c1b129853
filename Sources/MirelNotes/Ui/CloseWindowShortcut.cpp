#include "CloseWindowShortcut.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace {

// A text view that shares the editor's keys takes Ctrl+W for the shade's
// Close Tab: left unclaimed inside this window, it reaches the window's
// shortcut.
class CloseKeyRelease : public QObject {
public:
    explicit CloseKeyRelease(QWidget& window)
        : QObject(&window)
        , m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* widget = qobject_cast<const QWidget*>(watched);
        return widget && widget->window() == &m_window
            && static_cast<const QKeyEvent*>(event)->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_W);
    }

private:
    QWidget& m_window;
};

} // namespace

void addCloseWindowShortcuts(QWidget& window)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(keys, &window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &window, &QWidget::close);
    }
    new CloseKeyRelease(window);
}
