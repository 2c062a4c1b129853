#include "DefaultResultCard.h"

#include "PluginPalette.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

QLabel* cardChip(const QString& text, Theme theme)
{
    auto* chip = new QLabel(text);
    chip->setTextFormat(Qt::PlainText);
    chip->setFont(ShadeStyle::font(10));
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 3px; padding: 1px 4px; }")
                            .arg(PluginPalette::css(PluginPalette::color(theme, SemanticToken::accent)),
                                 PluginPalette::css(PluginPalette::color(theme, SemanticToken::accent, 0.15))));
    return chip;
}

} // namespace

DefaultResultCard::DefaultResultCard(const MarkdownDocument& document, Theme theme, QWidget* parent)
    : QFrame(parent)
    , m_url(document.id)
{
    setObjectName(QStringLiteral("defaultResultCard"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#defaultResultCard { background: %1; border-radius: 6px; }")
                      .arg(PluginPalette::css(PluginPalette::color(theme, SemanticToken::surface))));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    auto* title = new QLabel(document.title);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(ShadeStyle::font(13, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(
        PluginPalette::css(PluginPalette::color(theme, SemanticToken::foreground))));
    column->addWidget(title);
    const QStringList texts = chips(document);
    if (texts.isEmpty())
        return;
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (const QString& text : texts)
        row->addWidget(cardChip(text, theme));
    row->addStretch(1);
    column->addLayout(row);
}

QStringList DefaultResultCard::chips(const MarkdownDocument& document)
{
    QStringList texts;
    const std::optional<FrontMatterValue> tags = document.frontMatter.value(QStringLiteral("tags"));
    const std::optional<FrontMatterValue::Array> elements = tags ? tags->arrayValue() : std::nullopt;
    if (!elements)
        return texts;
    for (qsizetype index = 0; index < std::min<qsizetype>(3, elements->size()); ++index)
        texts.append(elements->at(index).asString());
    return texts;
}

void DefaultResultCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(m_url);
    QFrame::mouseReleaseEvent(event);
}
