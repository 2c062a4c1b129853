/*
 * Lays out a warning icon, a title and three buttons in one row over a tint it paints itself. The
 * constructor moves each callback into addButton, whose click handler then owns it. The banner
 * neither hides itself nor records the choice, so that is left to whoever supplies the callbacks.
 */
#include "ConflictBanner.h"

#include "MirelNotes/Ui/SystemColors.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

ConflictBanner::ConflictBanner(std::function<void()> onKeepMine, std::function<void()> onKeepTheirs,
                               std::function<void()> onViewDiff, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(10);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(SymbolIcons::icon(QStringLiteral("exclamationmark.triangle.fill"),
                                        ShadeStyle::color(SystemColors::orange()))
                          .pixmap(14, 14));
    layout->addWidget(symbol);
    auto* title = new QLabel(QStringLiteral("Merge conflict"), this);
    title->setFont(ShadeStyle::font(13, QFont::Medium));
    layout->addWidget(title);
    // Takes up the spare width, which pushes the buttons to the right edge.
    layout->addStretch();
    layout->addWidget(addButton(QStringLiteral("Keep mine"), std::move(onKeepMine)));
    layout->addWidget(addButton(QStringLiteral("Keep theirs"), std::move(onKeepTheirs)));
    layout->addWidget(addButton(QStringLiteral("View diff"), std::move(onViewDiff)));
    // The height stays at the size hint, so spare vertical space goes to other widgets.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QPushButton* ConflictBanner::addButton(const QString& title, std::function<void()> action)
{
    auto* button = new QPushButton(title, this);
    button->setFont(ShadeStyle::font(11));
    button->setFocusPolicy(Qt::NoFocus); // the editor keeps the keyboard
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] {
        // Calling an empty std::function throws, so a button without a callback does nothing.
        if (action)
            action();
    });
    return button;
}

QPushButton* ConflictBanner::button(const QString& title) const
{
    // Compares the exact visible text; an unknown title gives null, which callers must expect.
    for (QPushButton* candidate : findChildren<QPushButton*>())
        if (candidate->text() == title)
            return candidate;
    return nullptr;
}

void ConflictBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ShadeStyle::color(SystemColors::orange(), 0.12));
    // The bottom pixel row gets a second, stronger coat over the tint: y = 39 in a 40 px strip.
    painter.fillRect(QRect(0, height() - 1, width(), 1), ShadeStyle::color(SystemColors::orange(), 0.3));
}
