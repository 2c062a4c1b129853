#pragma once

#include "RenderInputs.h"

#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <functional>
#include <memory>

class QWidget;

// Makers of the node kinds drawn by views of their own (the timeline, the web
// view), installed at start-up by those views. Until one is installed, its
// nodes draw nothing.
struct ComponentViewSlots {
    // The node's position keys the view's kept state (its order, its rows' expansion).
    std::function<std::unique_ptr<QWidget>(const TimelineConfig&, const RenderInputs&, const NodePosition&)> timeline;
    // Returns none while there is no shade controller to give the page its database.
    std::function<std::unique_ptr<QWidget>(const std::optional<QString>& src, const RenderInputs&)> webview;

    static ComponentViewSlots& installed();
};
