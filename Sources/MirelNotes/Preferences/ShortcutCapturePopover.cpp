#include "ShortcutCapturePopover.h"

#include "ShortcutCaptureView.h"

#include "MirelNotes/Platform/KeyCodeMap.h"
#include "MirelNotes/Platform/KeyNames.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int spacing = 6;
constexpr int padding = 16;
constexpr int hintPixelSize = 13;

// Centred lines that wrap: the modifier words are longer than the symbols
// they stand for, and the width is fixed.
void addLabel(QVBoxLayout& layout, const QString& text, const QFont& font, bool secondary)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    layout.addWidget(label);
}

QFont headlineFont(const QFont& base)
{
    QFont font = base;
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont hintFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(hintPixelSize);
    return font;
}

// The caption size relative to the body text, as 10 points are to 13.
QFont captionFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(QFontInfo(base).pointSizeF() * 10 / 13);
    return font;
}

} // namespace

ShortcutCapturePopover::ShortcutCapturePopover(std::function<void(qint64, quint64)> onCapture, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_onCapture(std::move(onCapture))
    , m_captureView(new ShortcutCaptureView)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setFixedWidth(fixedWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(spacing);
    layout->setContentsMargins(padding, padding, padding, padding);
    addLabel(*layout, QStringLiteral("Press a key combination"), headlineFont(font()), false);
    addLabel(*layout, modifierHint(), hintFont(), true);
    addLabel(*layout, QStringLiteral("Esc to cancel"), captionFont(font()), true);
    layout->addWidget(m_captureView, 0, Qt::AlignHCenter);
    m_captureView->onCapture = [this](qint64 keyCode, quint64 modifiers) { capture(keyCode, modifiers); };
    m_captureView->onCancel = [this] { close(); };
}

void ShortcutCapturePopover::popUp(const QRect& anchor)
{
    adjustSize();
    move(anchor.center().x() - width() / 2, anchor.bottom() + 1);
    show();
}

QString ShortcutCapturePopover::modifierHint()
{
    const QString words = shortcutModifierText(KeyCodeMap::modifierMask).replace(QLatin1Char('+'), QLatin1Char(' '));
    return words.trimmed() + QStringLiteral("  +  any key");
}

void ShortcutCapturePopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit closed();
}

// The caller may destroy this pop-up (its recorder goes away with a window
// rebuilt on the change): then there is nothing left to close.
void ShortcutCapturePopover::capture(qint64 keyCode, quint64 modifiers)
{
    const QPointer<ShortcutCapturePopover> alive(this);
    if (const std::function<void(qint64, quint64)> onCapture = m_onCapture)
        onCapture(keyCode, modifiers);
    if (alive)
        close();
}
