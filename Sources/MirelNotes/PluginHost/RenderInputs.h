#pragma once

#include "ComponentViewSlots.h"
#include "LayoutBudget.h"

#include "MirelNotes/Drawing/LinkOpener.h"

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class KeptPageViews;

// How a plug-in page's controls report: an action name as the plug-in wrote
// it, and the document it concerns (none for buttons and menus).
using PluginActionHandler = std::function<void(const QString&, const std::optional<MarkdownDocument>&)>;

// Everything a drawn node reads: the template context, the page's documents,
// the theme and where actions go. Nested views get a copy with their own
// context and documents.
struct RenderInputs {
    FrontMatter context;
    QList<MarkdownDocument> documents;
    Theme theme = Theme::dark;
    PluginActionHandler onAction;
    // The host's state of the page's views (a tab's selection, a collapsible's
    // expansion) by node position, kept across rebuilds; none keeps it in the
    // widgets alone.
    QVariantMap* viewState = nullptr;
    // The host's views that outlive a rebuild of the page (web pages); none
    // makes them anew with the page.
    KeptPageViews* keptViews = nullptr;
    // Opens a link node's address: web and mail addresses only.
    LinkOpener links;
    // The views of the nodes that need the running application.
    ComponentViewSlots views;
    // What the build this view belongs to may still draw; a view made with
    // none starts a budget of its own.
    std::shared_ptr<LayoutBudget> budget;
    // The documents were read while the vault's first index was still being
    // built: a list with none waits with a spinner instead of saying so.
    bool indexing = false;

    bool waitsForIndex() const { return indexing && documents.isEmpty(); }

    RenderInputs over(FrontMatter newContext, QList<MarkdownDocument> newDocuments) const
    {
        RenderInputs copy = *this;
        copy.context = std::move(newContext);
        copy.documents = std::move(newDocuments);
        return copy;
    }
};

// Where a node sits in its page's tree: the path of child indices from the
// root (the key of its view state) and its depth, which stops drawing at the
// same bound the parser keeps to, so that a tree built in code cannot
// overflow the stack either.
struct NodePosition {
    QString path = QStringLiteral("0");
    int depth = 1;

    NodePosition child(qsizetype index) const { return {path + u'/' + QString::number(index), depth + 1}; }
};
