#pragma once

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class KeptPageViews;
class QWidget;
struct ComponentNode;

// What the component renderer draws a plug-in's layout from.
struct LayoutPageArguments {
    const ComponentNode& layout;
    FrontMatter context; // the page's template context
    QList<MarkdownDocument> documents;
    Theme theme;
    std::function<void(const QString&, const std::optional<MarkdownDocument>&)> onAction;
    // The host's state of the page's views, kept across re-queries.
    QVariantMap& viewState;
    // The host's views that outlive a rebuild of the page; none keeps none.
    KeptPageViews* keptViews = nullptr;
};

// The maker of layout pages, installed at start-up by the component
// renderer. Not installed, layouts show the default result view.
struct LayoutViewFactory {
    std::function<std::unique_ptr<QWidget>(const LayoutPageArguments&)> make;

    static LayoutViewFactory& installed();
};
