#pragma once

#include <QObject>
#include <QRectF>

#include <optional>

class EditorTextView;
class ToolbarContainerView;

// The editor's two floating toolbars: the table toolbar over the caret's
// table and the selection toolbar over the first selected character. Each
// container is made the first time its toolbar shows and then only placed,
// shown and hidden; its buttons hold the editor weakly and run the editor's
// commands through its edit path (one undo step; a read-only editor refuses).
// Scrolling re-places the visible toolbars or hides those without an anchor;
// a hidden editor hides both.
class EditorToolbars : public QObject {
    Q_OBJECT

public:
    explicit EditorToolbars(EditorTextView& view);
    ~EditorToolbars() override;

    // On a selection change of an editable editor (one that moves the
    // selection's start): the table toolbar, then the selection toolbar.
    void selectionChanged();
    void updateTableToolbar();
    void showTableToolbar();
    void showSelectionToolbar();
    void hideAll();
    void handleScroll();

    // The anchors, in the text edit's coordinates; none without one.
    std::optional<QRectF> currentTableLocalRect() const;
    std::optional<QRectF> currentSelectionLocalRect() const;
    // Next to the anchor: 4 above it (below without room), inside the text
    // edit's width, as wide as the toolbar asks. The table toolbar keeps
    // clear of the caret's line (PopupGeometry::positionTableToolbar).
    void positionToolbarOverlay(ToolbarContainerView& container, const QRectF& anchor) const;

    ToolbarContainerView* tableToolbarContainer() const { return m_tableContainer; }
    ToolbarContainerView* selectionToolbarContainer() const { return m_selectionContainer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeTableToolbar();
    void makeSelectionToolbar();
    void place(ToolbarContainerView& container, const std::optional<QRectF>& anchor) const;
    void placeTableToolbar(const QRectF& anchor) const;
    QRectF toViewCoordinates(const QRectF& viewportRect) const;

    EditorTextView& m_view;
    ToolbarContainerView* m_tableContainer = nullptr;
    ToolbarContainerView* m_selectionContainer = nullptr;
};
