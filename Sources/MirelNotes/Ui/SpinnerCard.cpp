/*
 * Shows a spinner on a rounded, tinted card that paints its own background. The layout's margins
 * leave 10 pixels of card around the spinner, and setDark() repaints when the scheme really
 * changes.
 */
#include "SpinnerCard.h"

#include "BusySpinner.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

SpinnerCard::SpinnerCard(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(new BusySpinner(this));
    adjustSize();
}

QWidget* SpinnerCard::centredPage(const QString& objectName, bool dark)
{
    // The page has no parent, so the caller must give it one or delete it; the card goes with the
    // page.
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* column = new QVBoxLayout(page);
    auto* card = new SpinnerCard(page);
    card->setDark(dark);
    column->addWidget(card, 0, Qt::AlignCenter);
    return page;
}

void SpinnerCard::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    update();
}

void SpinnerCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(card, ShadeStyle::ultraThinTint(m_dark, 1));
}
