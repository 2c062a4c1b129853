/*
 * Builds one plug-in's row once, in the constructor, from a copy of the definition and the enabled
 * flag, and afterwards only reports what the user does. The icon, the text column and the switch
 * are laid out side by side; their colours and the icon pixmap are worked out from the palette and
 * the flag at that moment. Neither a click nor the context menu changes the plug-in here: both
 * leave as signals, and the owner puts a new row in place to show a new state.
 */
#include "PluginToggleRow.h"

#include "PluginDescription.h"

#include "MirelNotes/PluginHost/PluginTextStyles.h"
#include "MirelNotes/Ui/ElidedLabel.h"
#include "MirelNotes/Ui/PlainTextLabel.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotes/Ui/ToggleSwitch.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using Style = PluginTextStyles::Style;

constexpr int toggleIconFrame = 28;

// Scales the alpha the colour already has instead of replacing it: an alpha of 0.5 with a factor
// of 0.4 gives 0.2.
QColor withOpacity(QColor color, double factor)
{
    color.setAlphaF(color.alphaF() * factor);
    return color;
}

QColor systemAccent(const QPalette& palette)
{
    return palette.color(QPalette::Highlight);
}

QColor systemSecondary(const QPalette& palette)
{
    return palette.color(QPalette::PlaceholderText);
}

QLabel* builtinBadge(const QColor& accent)
{
    auto* badge = plainTextLabel(QStringLiteral("built-in"), PluginTextStyles::font(Style::caption2), accent);
    // The style sheet below selects by this name; changing it in one place alone would lose the
    // badge its fill, padding and rounded corners.
    badge->setObjectName(QStringLiteral("builtinBadge"));
    const QColor fill = withOpacity(accent, 0.15);
    badge->setStyleSheet(QStringLiteral("QLabel#builtinBadge { color: %1; background: rgba(%2, %3, %4, %5);"
                                        " border-radius: 3px; padding: 1px 4px; }")
                             .arg(accent.name())
                             .arg(fill.red())
                             .arg(fill.green())
                             .arg(fill.blue())
                             .arg(fill.alphaF()));
    return badge;
}

} // namespace

PluginToggleRow::PluginToggleRow(const PluginDefinition& plugin, bool enabled, QWidget* parent)
    : QWidget(parent)
    , m_plugin(plugin)
    , m_enabled(enabled)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    m_icon = new QLabel;
    m_icon->setFixedSize(toggleIconFrame, toggleIconFrame);
    m_icon->setPixmap(iconPixmap());
    layout->addWidget(m_icon);
    layout->addWidget(makeTextColumn(), 1);
    m_switch = new ToggleSwitch(plugin.name);
    // Set before the connection below, so giving the switch its first state emits no
    // enabledToggled.
    m_switch->setChecked(enabled);
    connect(m_switch, &ToggleSwitch::clicked, this, &PluginToggleRow::enabledToggled);
    layout->addWidget(m_switch);
}

QWidget* PluginToggleRow::makeTextColumn()
{
    const QColor secondary = systemSecondary(palette());
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    // Names and versions come from files and may be any length: they give
    // way (elided) before the row grows.
    auto* name = new ElidedLabel(m_plugin.name);
    name->setFont(PluginTextStyles::font(Style::body));
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    titleLine->addWidget(name);
    if (m_plugin.isBuiltin) {
        m_badge = builtinBadge(systemAccent(palette()));
        titleLine->addWidget(m_badge);
    }
    auto* version = new ElidedLabel(QStringLiteral("v") + m_plugin.version);
    version->setFont(PluginTextStyles::font(Style::caption2));
    version->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A long version stops at 120 and is elided, so it can't crowd out the name.
    version->setMaximumWidth(120);
    QPalette versionPalette = version->palette();
    versionPalette.setColor(QPalette::WindowText, secondary);
    version->setPalette(versionPalette);
    titleLine->addWidget(version);
    titleLine->addStretch(1);
    lines->addLayout(titleLine);
    m_description = new ElidedLabel(pluginDescription(m_plugin));
    m_description->setFont(PluginTextStyles::font(Style::caption));
    QPalette descriptionPalette = m_description->palette();
    descriptionPalette.setColor(QPalette::WindowText, secondary);
    m_description->setPalette(descriptionPalette);
    lines->addWidget(m_description);
    return column;
}

QColor PluginToggleRow::iconColor() const
{
    return m_enabled ? systemAccent(palette()) : withOpacity(systemSecondary(palette()), 0.4);
}

QString PluginToggleRow::description() const
{
    return m_description->text();
}

QPixmap PluginToggleRow::iconPixmap() const
{
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in physical pixels while the painter works in logical ones: at a ratio
    // of 2 it is 56 by 56, yet drawing still runs from 0 to 28.
    QPixmap pixmap(QSize(toggleIconFrame, toggleIconFrame) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString name = SymbolIcons::contains(m_plugin.icon) ? m_plugin.icon : QStringLiteral("puzzlepiece");
    const double glyph = PluginTextStyles::pixelSize(Style::title3) + 3;
    // Centres the glyph in the frame: a glyph of 18 in the frame of 28 would start at 5.
    const double offset = (toggleIconFrame - glyph) / 2;
    SymbolIcons::paint(painter, name, QRectF(offset, offset, glyph, glyph), iconColor());
    // Painted after the glyph so that the line lies over it.
    if (!m_enabled) {
        const double slash = PluginTextStyles::pixelSize(Style::caption) + 2;
        const double at = (toggleIconFrame - slash) / 2;
        SymbolIcons::paint(painter, QStringLiteral("line.diagonal"), QRectF(at, at, slash, slash),
                           withOpacity(QColor(Qt::red), 0.5));
    }
    return pixmap;
}

void PluginToggleRow::contextMenuEvent(QContextMenuEvent* event)
{
    emit menuRequested(event->globalPos());
    // Accepting stops the event from going on to the parent widget.
    event->accept();
}
