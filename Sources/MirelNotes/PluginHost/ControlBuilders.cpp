#include "ControlBuilders.h"

#include "ComponentSite.h"
#include "PluginTextStyle.h"

#include "MirelNotes/Ui/LiteralAmpersands.h"
#include "MirelNotesCore/Database/TemplateEngine.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

// Action names go to the host as the plug-in wrote them, never rendered, and
// with no document.
namespace ComponentBuilders {

void build(const Component::Button& node, const ComponentSite& site)
{
    auto* button = new QPushButton(literalAmpersands(TemplateEngine::render(node.label, site.inputs.context)));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, site.color(node.style.value_or(SemanticToken::accent)));
    button->setPalette(palette);
    QObject::connect(button, &QPushButton::clicked, button,
                     [onAction = site.inputs.onAction, action = node.action] {
                         if (onAction)
                             onAction(action, std::nullopt);
                     });
    site.add(button);
}

void build(const Component::Menu& node, const ComponentSite& site)
{
    auto* button = new QToolButton;
    button->setText(literalAmpersands(node.label));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    for (const Component::MenuItem& item : node.items)
        QObject::connect(menu->addAction(literalAmpersands(item.label)), &QAction::triggered, button,
                         [onAction = site.inputs.onAction, action = item.action] {
                             if (onAction)
                                 onAction(action, std::nullopt);
                         });
    button->setMenu(menu);
    site.add(button);
}

// A plug-in page is not the user's own note: only web and mail addresses
// open, without a question; any other address (a local file, a desktop entry,
// a program's scheme) stays plain text, like an address that does not parse.
void build(const Component::Link& node, const ComponentSite& site)
{
    const QUrl url = LinkOpener::parse(node.url);
    if (LinkOpener::decide(url) != LinkOpener::Decision::openNow) {
        site.add(site.label(node.label, SemanticToken::foreground));
        return;
    }
    auto* link = new QPushButton(literalAmpersands(node.label));
    link->setObjectName(QStringLiteral("pluginLink"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(url.toDisplayString());
    QFont font = PluginTextStyles::font(PluginTextStyle::body);
    font.setUnderline(true);
    link->setFont(font);
    link->setStyleSheet(QStringLiteral("#pluginLink { color: %1; border: none; text-align: left; padding: 0; }")
                            .arg(site.color(SemanticToken::accent).name()));
    QObject::connect(link, &QPushButton::clicked, link, [links = site.inputs.links, url] { links.open(url); });
    site.add(link);
}

} // namespace ComponentBuilders
