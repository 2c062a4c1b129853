/*
 * Creates the change gutter for a preview's back end and copies the pane's state into it. Mounting
 * replaces the previous gutter and sets colours, flags and marks at once; later updates go to
 * whichever gutter exists and do nothing without one. In the other direction, the gutter's visible
 * range flows back to the pane node through a callback.
 */
#include "MirelNotes/HistoryPanels/GutterAttachment.h"

#include "MirelNotes/HistoryPanels/DiffGutterView.h"
#include "MirelNotes/Preview/PreviewLineGeometry.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QAbstractScrollArea>

GutterAttachment::GutterAttachment(PreviewPaneNode& node, const AppPreferences& prefs, QObject* parent)
    : QObject(parent)
    , m_node(node)
    , m_prefs(prefs)
{
}

void GutterAttachment::mount(PreviewBackendView* backend)
{
    attachGutter(backend);
}

void GutterAttachment::attachGutter(PreviewBackendView* backend)
{
    std::unique_ptr<PreviewLineGeometry> geometry = PreviewLineGeometry::of(backend);
    if (!geometry)
        return;
    // Fetched first, since the geometry is moved into the new gutter below.
    QAbstractScrollArea* view = geometry->view();
    delete m_gutter.data();
    m_gutter = new DiffGutterView(std::move(geometry), view);
    applyColors();
    m_gutter->setShowLineNumbers(m_node.showLineNumbers());
    m_gutter->setShowDiffMarkers(m_node.showDiffMarkers());
    m_gutter->setLineMarks(m_node.lineMarks());
    m_gutter->setRulerVisible(m_node.showLineNumbers() || m_node.showDiffMarkers());
    // The callback holds the node weakly, so a report after the pane is gone is dropped. std::max
    // keeps the range from running backwards: first 5 and last 4 become 5 to 5.
    m_gutter->onVisibleRangeChanged = [node = QPointer<PreviewPaneNode>(&m_node)](qint64 first, qint64 last) {
        if (node)
            node->setVisibleLines({first, std::max(first, last)});
    };
}

// Needs a live gutter: attachGutter calls it just after creating one, updateGutterVisibility after
// its null check.
void GutterAttachment::applyColors()
{
    const Theme theme = m_prefs.theme();
    m_gutter->setBgColor(ShadeStyle::color(palette(theme).background));
    m_gutter->setLineColor(ShadeStyle::color(palette(theme).dim));
    m_gutter->setIsDark(isDark(theme));
}

void GutterAttachment::updateGutterVisibility()
{
    if (!m_gutter)
        return;
    m_gutter->setShowLineNumbers(m_node.showLineNumbers());
    m_gutter->setShowDiffMarkers(m_node.showDiffMarkers());
    applyColors();
    m_gutter->setRulerVisible(m_node.showLineNumbers() || m_node.showDiffMarkers());
    m_gutter->update();
}

void GutterAttachment::setMarks(const GutterMarks& marks)
{
    if (m_gutter)
        m_gutter->setLineMarks(marks);
}
