#pragma once

#include "MirelNotes/HistoryPanels/OutlineRows.h"

#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class OutlineRowDelegate;
class QListWidget;
class QStackedLayout;
class SidebarEmptyState;

// The headings of a document, indented by level; a click anywhere in a row
// asks the host to bring that heading's line (1-based) into view. No row stays
// selected. Without headings, a faint outline symbol over a message.
class NoteOutlineView : public QWidget {
    Q_OBJECT

public:
    using ScrollToLine = std::function<void(int line)>;

    NoteOutlineView(std::optional<DocumentStructure> structure, ScrollToLine onScrollToLine, bool dark,
                         QWidget* parent = nullptr);

    void setStructure(std::optional<DocumentStructure> structure);
    void setDark(bool dark);

    const std::vector<OutlineRow>& rows() const { return m_rows; }
    QListWidget& list() const { return *m_list; }
    SidebarEmptyState& emptyState() const { return *m_empty; }
    bool showsEmptyState() const;

private:
    void rebuild();

    std::optional<DocumentStructure> m_structure;
    ScrollToLine m_onScrollToLine;
    bool m_dark;
    std::vector<OutlineRow> m_rows;
    QStackedLayout* m_stack;
    QListWidget* m_list;
    OutlineRowDelegate* m_delegate;
    SidebarEmptyState* m_empty;
};
