#include "EmptyStateView.h"

#include "SidebarStyle.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int topInset = 40;

QLabel* makeLabel(const QString& text, const QFont& font, double opacity, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    // The sidebar's width, not the text's, sets the label's: a narrow sidebar
    // wraps the text (and the layout makes room for the extra lines) instead
    // of widening the view beyond its edges, where the text was cut off and
    // drawn over the symbol above it.
    QSizePolicy policy = label->sizePolicy(); // keeps the word wrap's height-for-width
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, SidebarStyle::primary(parent->palette(), opacity));
    label->setPalette(palette);
    return label;
}

} // namespace

EmptyStateView::EmptyStateView(const Look& look, const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, topInset, 0, 0);
    layout->setSpacing(look.spacing);
    auto* symbol = new QLabel(this);
    const int side = look.symbolSize + 4;
    symbol->setPixmap(SymbolIcons::icon(look.symbol, SidebarStyle::primary(palette(), look.symbolOpacity))
                          .pixmap(side, side));
    symbol->setAlignment(Qt::AlignHCenter);
    layout->addWidget(symbol);
    m_title = makeLabel(title, SidebarStyle::font(look.titleSize, look.titleWeight), look.titleOpacity, this);
    layout->addWidget(m_title);
    m_detail = makeLabel(detail, SidebarStyle::font(11), look.detailOpacity, this);
    layout->addWidget(m_detail);
    layout->addStretch(1);
}

QPushButton* EmptyStateView::addButton(const QString& text)
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    m_button = new QPushButton(text, this);
    m_button->setFlat(true);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFont(SidebarStyle::font(11));
    QPalette palette = m_button->palette();
    palette.setColor(QPalette::ButtonText, SidebarStyle::accent(this->palette()));
    m_button->setPalette(palette);
    layout->insertSpacing(layout->count() - 1, 4);
    layout->insertWidget(layout->count() - 1, m_button, 0, Qt::AlignHCenter);
    return m_button;
}

QString EmptyStateView::title() const
{
    return m_title->text();
}

QString EmptyStateView::detail() const
{
    return m_detail->text();
}
