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
class SidebarRowDelegate;
class SidebarRowModel;

// The list every sidebar list draws its rows with: one flat model and one
// delegate, so that thousands of rows cost no widget each. It tracks the
// pointer (row and part), turns clicks on a row's buttons into actions
// (the star toggles through the store; "Preview" and "Insert at Cursor" act at
// once) or signals (chevron, group picker), and hosts the inline rename field
// over the row being renamed. Clicks elsewhere on a row go to the view as usual.
class SidebarRowList : public QListView {
    Q_OBJECT

public:
    SidebarRowList(NoteStore& store, AppState& appState, AppPreferences& prefs, QWidget* parent = nullptr);
    ~SidebarRowList() override;

    void setRows(QList<SidebarRow> rows);
    const QList<SidebarRow>& rows() const;

    void setHighlightedURLs(QSet<QUrl> urls);
    void setDropTarget(std::optional<FileDropTarget> target);
    // Shows the rename field over the row of the URL, or removes it. A new URL
    // starts a new edit with a new field; the same URL updates the field.
    void setRename(std::optional<RenameState> rename);
    InlineRenameField* renameField() const { return m_renameField; }

    StarBounces& starBounces() { return m_bounces; }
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

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Hit {
        QUrl url;
        RowPart part = RowPart::none;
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
    QTimer m_minuteTimer; // repaints relative dates
    QTimer m_frameTimer;  // frames of a growing star
};
