/*
 * Builds and paints the common parts of the floating toolbars. A derived class calls the add
 * functions in its constructor, and the order of those calls is the order of the items from left
 * to right in the single row. Every item is a child of the toolbar, so Qt deletes it with the
 * toolbar, and each button keeps its action inside its click connection. The height is fixed,
 * while the width follows from the row's contents and is read from outside through the size hint.
 */
#include "FloatingToolbar.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

const QColor toolbarColor(44, 44, 48);
const QColor symbolColor = QColor::fromRgbF(0.85f, 0.85f, 0.85f);
const QColor closeColor = QColor::fromRgbF(0.55f, 0.55f, 0.55f);

// Two columns 2.5 apart of three white dots at 0.45, each 3 across, 3 apart.
class DragHandleDots : public QWidget {
public:
    explicit DragHandleDots(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("dragHandle"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setToolTip(QStringLiteral("Drag to reposition"));
        setFixedSize(13, 15);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.45f));
        for (int column = 0; column < 2; ++column) {
            for (int row = 0; row < 3; ++row)
                painter.drawEllipse(QRectF(2 + column * 5.5, 1.5 + row * 6, 3, 3));
        }
    }
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(5, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(2, 0, 1, height()), QColor::fromRgbF(1, 1, 1, 0.2f));
    }
};

} // namespace

FloatingToolbar::FloatingToolbar(QWidget* parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    // Of the fixed height of 36, the margins of 4 above and below leave 28 for the items.
    m_row->setContentsMargins(8, 4, 8, 4);
    m_row->setSpacing(2);
    setFixedHeight(height);
    setAttribute(Qt::WA_TranslucentBackground);
}

void FloatingToolbar::addDragHandle()
{
    m_row->addWidget(new DragHandleDots(this), 0, Qt::AlignVCenter);
}

void FloatingToolbar::addDivider()
{
    m_row->addWidget(new Divider(this), 0, Qt::AlignVCenter);
}

QToolButton* FloatingToolbar::addButton(const QString& symbol, const QString& label, const QString& tip,
                                        std::function<void()> action)
{
    auto* button = new QToolButton(this);
    button->setIcon(SymbolIcons::icon(symbol, symbolColor));
    button->setIconSize(QSize(13, 13));
    button->setToolTip(tip);
    // A click must not take the keyboard focus, so that typing goes on in the editor after a
    // command.
    button->setFocusPolicy(Qt::NoFocus);
    // An empty label means a button with its icon alone, which also gets the narrower padding
    // below.
    button->setToolButtonStyle(label.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setText(label);
    // The text colour 217 is the symbols' 0.85 on a scale of 255, so label and icon match. The %1
    // becomes the side padding: 4 without a label, 6 with one.
    button->setStyleSheet(QStringLiteral("QToolButton { color: rgba(217, 217, 217, 255); font-size: 13px;"
                                         " font-weight: 500; background: rgba(255, 255, 255, 20); border: none;"
                                         " border-radius: 5px; padding: 3px %1px; }"
                                         "QToolButton:pressed { background: rgba(255, 255, 255, 50); }")
                              .arg(label.isEmpty() ? 4 : 6));
    // The action is moved into the connection, which lives as long as the button and the toolbar.
    // Calling an empty std::function would throw, so a callback left unset makes a button that
    // does nothing.
    connect(button, &QToolButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    m_row->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

// Set apart from addButton() by its smaller, dimmer symbol and by having no background, not even
// while pressed. It only runs the given action; hiding the toolbar is up to the caller.
QToolButton* FloatingToolbar::addCloseButton(std::function<void()> action)
{
    auto* button = new QToolButton(this);
    button->setIcon(SymbolIcons::icon(QStringLiteral("xmark"), closeColor));
    button->setIconSize(QSize(10, 10));
    button->setToolTip(QStringLiteral("Close"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; padding: 3px 5px; }"));
    connect(button, &QToolButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    m_row->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

void FloatingToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    // Only the rounded shape is filled; the corners stay transparent because of the attribute set
    // in the constructor.
    background.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(background, toolbarColor);
}
