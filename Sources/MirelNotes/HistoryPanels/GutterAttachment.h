#pragma once

#include "MirelNotes/HistoryPanels/DiffGutterView.h"
#include "MirelNotesCore/History/UnifiedDiff.h"

#include <QObject>
#include <QPointer>

class AppPreferences;
class PreviewBackendView;
class PreviewPaneNode;

// Puts a gutter beside a pane's preview each time the preview builds its
// back end, and keeps it in step with the pane: its flags, colours and marks,
// and the visible lines it reports. Every back end answers the line
// geometry the gutter draws from.
class GutterAttachment : public QObject {
    Q_OBJECT

public:
    GutterAttachment(PreviewPaneNode& node, const AppPreferences& prefs, QObject* parent = nullptr);

    // The preview's back end has its scroll area: replaces the gutter.
    void mount(PreviewBackendView* backend);
    // Flags and colours from the pane and the theme; the gutter takes its room
    // only while it shows numbers or marks.
    void updateGutterVisibility();
    void setMarks(const GutterMarks& marks);

    DiffGutterView* gutter() const { return m_gutter; }

private:
    void attachGutter(PreviewBackendView* backend);
    void applyColors();

    PreviewPaneNode& m_node;
    const AppPreferences& m_prefs;
    QPointer<DiffGutterView> m_gutter;
};
