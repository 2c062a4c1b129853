#pragma once

#include "InlineRenameField.h"
#include "SidebarRow.h"
#include "SidebarRowInputs.h"
#include "SidebarRowState.h"
#include "StarBounces.h"

#include <QListView>
#include <QPointer>
#include <QTimer>

#include <optional>

class AppPreferences;
class AppState;
class NoteStore;
class RowDropHandler;
class SidebarRowDelegate;
class SidebarRowModel;

// The list every sidebar list draws its rows with: one flat model and one
// delegate, so that thousands of rows cost no widget each. It tracks the
// pointer (row and part), turns clicks on a row's buttons into actions
// (the star toggles through the store; "Preview" and "Insert at Cursor" act at
// once) or signals (chevron, group picker), and hosts the inline rename field
// over the row being renamed. A click elsewhere on a row is announced for the
// row under the press, so rows that change between press and release (a
// rename the press committed) do not move the click to another row. Rows can
// be dragged out as file URLs; drops on rows go to a drop handler.
class SidebarRowList : public QListView {
    Q_OBJECT

public:
    SidebarRowList(NoteStore& store, AppState& appState, AppPreferences& prefs, QWidget* parent = nullptr);
    ~SidebarRowList() override;

    // Updates the rows by URL, keeping scroll position, hover and rename field.
    void setRows(QList<SidebarRow> rows);
    // Replaces all rows, for lists whose rows all change together.
    void replaceRows(QList<SidebarRow> rows);
    const QList<SidebarRow>& rows() const;
    // The row of the URL, or null.
    const SidebarRow* rowFor(const QUrl& url) const;
    // As tall as its rows, for lists stacked in an outer scroll area.
    void setFitsContent(bool fits);
    int contentHeight() const;
    // Drops on rows go to the handler (not owned); none refuses them.
    void setDropHandler(RowDropHandler* handler);

    void setHighlightedURLs(QSet<QUrl> urls);
    void setDropTarget(std::optional<FileDropTarget> target);
    // Shows the rename field over the row of the URL, or removes it. A new URL
    // starts a new edit with a new field; the same URL updates the field.
    void setRename(std::optional<RenameState> rename);
    InlineRenameField* renameField() const { return m_renameField; }

    StarBounces& starBounces() { return m_bounces; }
    // What each row draws, from the state the list was given.
    const SidebarRowInputs& rowInputs() const { return m_inputs; }
    void setClock(SidebarRowInputs::Clock clock);
    // Whether the rows are being repainted each minute for their dates.
    bool refreshesDates() const { return m_minuteTimer.isActive(); }

    const std::optional<QUrl>& hoveredURL() const { return m_state.hoveredURL; }
    RowPart hoveredPart() const { return m_state.hoveredPart; }
    // In viewport coordinates; empty when the row is not in the list.
    QRect rowRect(const QUrl& url) const;
    QRect partRect(const QUrl& url, RowPart part) const;

signals:
    void chevronClicked(const QUrl& folder);
    // The dots or the plus button of a folder row: the group picker for the
    // folder, anchored at the rectangle (global coordinates).
    void groupPickerRequested(const QString& folderPath, const QRect& anchor);
    void renameTextEdited(const QString& text);
    void renameCommitted();
    void renameCancelled();
    void rowClicked(const QUrl& url, Qt::KeyboardModifiers modifiers);
    void rowDoubleClicked(const QUrl& url, Qt::KeyboardModifiers modifiers);
    void rowMenuRequested(const QUrl& url, const QPoint& globalPosition);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Hit {
        QUrl url;
        RowPart part = RowPart::none;
    };
    struct RowPress {
        QUrl url;
        QPoint position;
    };

    Hit hitAt(const QPoint& point) const;
    void setHover(std::optional<QUrl> url, RowPart part);
    void updateRow(const QUrl& url);
    // Handles a press on a row's button; false when the press is the view's.
    bool pressPart(const QPoint& point);
    void activate(const QUrl& url, RowPart part);
    void showImagePreview(const QUrl& url);
    void postInsertImage(const QUrl& url);
    void relayoutRows();
    void placeRenameField();
    void endRenameField();
    void connectStores();
    void followDatesSetting();
    void fitContent();
    void startRowDrag(const QUrl& url);
    void leaveDropRow();
    const SidebarRow* dropRowAt(const QPoint& point, QRect* rect) const;

    NoteStore& m_store;
    AppState& m_appState;
    AppPreferences& m_prefs;
    SidebarRowState m_state;
    StarBounces m_bounces;
    SidebarRowInputs m_inputs;
    SidebarRowModel* m_model;
    SidebarRowDelegate* m_delegate;
    QPointer<InlineRenameField> m_renameField;
    std::optional<Hit> m_pressed;
    std::optional<RowPress> m_rowPress;
    RowDropHandler* m_dropHandler = nullptr;
    std::optional<QUrl> m_dropRow;
    bool m_fitsContent = false;
    QTimer m_minuteTimer; // repaints relative dates
    QTimer m_frameTimer;  // frames of a growing star
};
