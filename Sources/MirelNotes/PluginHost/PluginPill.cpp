/*
 * Builds a small rounded label whose colours, font and spacing come from the struct's fields.
 */
#include "PluginPill.h"

#include "PluginPalette.h"

#include <QLabel>

QLabel* PluginPill::make(const QString& content) const
{
    auto* pill = new QLabel(content);
    // Keeps QLabel from reading tags in the content as rich text.
    pill->setTextFormat(Qt::PlainText);
    pill->setFont(font);
    // The style sheet's "#pluginPill" selector matches this name, so the two must change together.
    pill->setObjectName(QStringLiteral("pluginPill"));
    pill->setStyleSheet(QStringLiteral("#pluginPill { color: %1; background: %2; border-radius: %3px; padding: %4px %5px; }")
                            .arg(PluginPalette::css(text), PluginPalette::css(fill))
                            .arg(radius)
                            .arg(verticalPadding)
                            .arg(horizontalPadding));
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return pill;
}
