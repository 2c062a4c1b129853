#pragma once

#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
struct NodePosition;
struct RenderInputs;

// Makers of the node kinds drawn by views that need the running application
// (the timeline opens notes, a web page reads the database): the plug-in host
// makes them from its page context and every drawn node passes them on in its
// inputs. A layout drawn without them leaves those nodes empty.
struct ComponentViewSlots {
    // The node's position keys the view's kept state (its order, its rows' expansion).
    std::function<std::unique_ptr<QWidget>(const TimelineConfig&, const RenderInputs&, const NodePosition&)> timeline;
    std::function<std::unique_ptr<QWidget>(const std::optional<QString>& src, const RenderInputs&)> webview;
};
