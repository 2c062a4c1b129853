#include "KeyboardShortcutsCard.h"

#include "KeyboardShortcutsTable.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/ThemeRowDelegate.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr double cornerRadius = 12;
constexpr int sidePadding = 24;
constexpr int closeIconSize = 18;
constexpr int columnSpacing = 32;
constexpr int sectionSpacing = 16;
constexpr int rowSpacing = 6;
constexpr int labelGap = 10;

QFont keyFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

// The Linux key texts are longer than the glyphs: each column's keys are as
// wide as the longest of its texts, so none is cut.
int keyColumnWidth(const QList<KeyboardShortcutsTable::Section>& sections, qsizetype first, qsizetype last)
{
    const QFontMetrics metrics(keyFont());
    int width = 0;
    for (qsizetype index = first; index < last; ++index) {
        for (const KeyboardShortcutsTable::Entry& entry : sections.at(index).items)
            width = std::max(width, metrics.horizontalAdvance(KeyboardShortcutsTable::displayKeys(entry)));
    }
    return width + 1;
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

KeyboardShortcutsCard::KeyboardShortcutsCard(AppState& appState, bool escClosesShade, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_sections(KeyboardShortcutsTable::shownSections(escClosesShade))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(buildBody(), 1);
    m_cardWidth = neededWidth();
    applyColors();
    connect(&appState, &AppState::isDarkThemeChanged, this, &KeyboardShortcutsCard::applyColors);
}

QLabel* KeyboardShortcutsCard::label(const QString& text, const QFont& font, Role role)
{
    auto* shown = new QLabel(text);
    shown->setFont(font);
    m_colored.append({shown, role});
    return shown;
}

QWidget* KeyboardShortcutsCard::buildHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(sidePadding, 20, sidePadding, 12);
    row->addWidget(label(QStringLiteral("Keyboard Shortcuts"), ShadeStyle::font(16, QFont::DemiBold), Role::primary));
    row->addStretch(1);
    m_close = new QToolButton;
    m_close->setAutoRaise(true);
    m_close->setIconSize(QSize(closeIconSize, closeIconSize));
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &QToolButton::clicked, this, [this] { m_appState.setShowKeyboardShortcuts(false); });
    row->addWidget(m_close);
    return header;
}

QWidget* KeyboardShortcutsCard::buildBody()
{
    const qsizetype count = m_sections.size();
    const qsizetype split = KeyboardShortcutsTable::firstColumnCount(count);
    auto* content = new QWidget;
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(sidePadding, 0, sidePadding, 20);
    columns->setSpacing(columnSpacing);
    columns->addWidget(buildColumn(0, split), 0, Qt::AlignTop);
    columns->addWidget(buildColumn(split, count), 0, Qt::AlignTop);
    m_body = new QScrollArea;
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setWidgetResizable(true);
    m_body->setWidget(content);
    // The card's own fill shows through the scrolled area.
    m_body->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return m_body;
}

int KeyboardShortcutsCard::neededWidth() const
{
    // Room for the scroll bar too, which shows when the card is short.
    const int content = m_body->widget()->sizeHint().width() + m_body->verticalScrollBar()->sizeHint().width();
    return std::max(minimumCardWidth, content);
}

QWidget* KeyboardShortcutsCard::buildColumn(qsizetype first, qsizetype last)
{
    const int keysWidth = keyColumnWidth(m_sections, first, last);
    auto* column = new QWidget;
    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(sectionSpacing);
    for (qsizetype index = first; index < last; ++index) {
        const KeyboardShortcutsTable::Section& section = m_sections.at(index);
        auto* rows = new QVBoxLayout;
        rows->setSpacing(rowSpacing);
        rows->addWidget(label(section.title.toUpper(), ShadeStyle::font(11, QFont::DemiBold), Role::amber));
        for (const KeyboardShortcutsTable::Entry& entry : section.items) {
            auto* row = new QHBoxLayout;
            row->setSpacing(0);
            QLabel* keys = label(KeyboardShortcutsTable::displayKeys(entry), keyFont(), Role::keys);
            keys->setFixedWidth(keysWidth);
            keys->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_keyLabels.append(keys);
            QLabel* text = label(entry.label, ShadeStyle::font(12), Role::secondary);
            text->setContentsMargins(labelGap, 0, 0, 0);
            row->addWidget(keys);
            row->addWidget(text);
            row->addStretch(1);
            rows->addLayout(row);
        }
        sections->addLayout(rows);
    }
    sections->addStretch(1);
    return column;
}

QColor KeyboardShortcutsCard::fill(bool dark)
{
    QColor tint = ShadeStyle::ultraThinTint(dark, 1);
    tint.setAlphaF(0.96f);
    return tint;
}

QColor KeyboardShortcutsCard::headingColor(bool dark)
{
    return dark ? ThemeRowDelegate::amber() : QColor::fromRgbF(0.62f, 0.42f, 0.0f);
}

void KeyboardShortcutsCard::applyColors()
{
    const bool dark = m_appState.isDarkTheme();
    for (const auto& [shown, role] : std::as_const(m_colored)) {
        QColor color = ShadeStyle::primaryText(dark);
        if (role == Role::keys)
            color = withOpacity(color, 0.85);
        else if (role == Role::secondary)
            color = ShadeStyle::secondaryText(dark);
        else if (role == Role::amber)
            color = headingColor(dark);
        QPalette colors = shown->palette();
        colors.setColor(QPalette::WindowText, color);
        shown->setPalette(colors);
    }
    m_close->setIcon(SymbolIcons::icon(QStringLiteral("xmark.circle.fill"), ShadeStyle::secondaryText(dark)));
    update();
}

void KeyboardShortcutsCard::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void KeyboardShortcutsCard::paintEvent(QPaintEvent*)
{
    const bool dark = m_appState.isDarkTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(ShadeStyle::primaryText(dark), 0.1), 1));
    painter.setBrush(fill(dark));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}
