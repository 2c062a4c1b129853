#pragma once

#include "MirelNotes/Editor/EditApplier.h"
#include "MirelNotes/Editor/EditorChangeTracker.h"
#include "MirelNotes/Editor/EditorGeometry.h"
#include "MirelNotes/Editor/EditorOptions.h"
#include "MirelNotes/Editor/EditorUndoBridge.h"
#include "MirelNotes/Drawing/LinkOpener.h"
#include "MirelNotes/Drawing/FindTint.h"
#include "MirelNotes/Renderer/RenderTarget.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/RerenderableTextView.h"
#include "MirelNotesCore/Editing/EditingContext.h"

#include <QPoint>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppPreferences;
class AppState;
class BackgroundStyler;
class CaretPopupController;
class EditorDrawing;
class EditorHoverTracker;
class EditorImageInserter;
class EditorImagePass;
class EditorMouseHandler;
class ImageLoader;
struct TextViewServices;
class EditorKeyHandler;
class EditorTableCaret;
class EditorToolbars;
class QTextEditRenderTarget;
class StyleStore;

// The editing view of every Markdown editor: a QTextEdit whose text is the
// note's Markdown source and whose look the renderer sets in place. It only
// wires its helpers: the change tracker (what the user changed), the edit
// applier (commands as typing), the undo bridge (the file's shared history),
// the key handler (bindings and fixed keys before the text sees a key) and
// the geometry helper. Text goes in through loadText and replaceFromOutside
// and leaves through textDidChange.
class EditorTextView : public QTextEdit, public RendererReadOnlyProvider, public RerenderableTextView {
    Q_OBJECT

public:
    // The application's state holds the raw mode every editor shows and
    // takes the editor's toasts and its find bar and overlay switches; the
    // services hold the preferences it draws and keys with and the loader
    // that decodes its pictures.
    EditorTextView(AppState& appState, const TextViewServices& services, const EditorOptions& options = {},
                            std::shared_ptr<UndoHandle> fileUndoManager = nullptr, QWidget* parent = nullptr);
    ~EditorTextView() override;

    bool isReadOnly() const override { return m_options.readOnly; }
    double headingScaleFactor() const override { return m_options.headingScaleFactor; }
    // After a setting changed: the base font and colours, then every style.
    void rerender() override;

    const EditorOptions& options() const { return m_options; }
    void setOptions(const EditorOptions& options);
    // Takes the options without restyling; true when the margin changed (the
    // new inset is applied).
    bool adoptOptions(const EditorOptions& options);

    // The text as the note holds it (never the document's plain text, which
    // turns no-break spaces into spaces).
    QString text() const;
    // The first text: no undo step, no announcement.
    void loadText(const QString& text);
    // A text shown for reading only, in place of the note's own (a heavy
    // note's shown form): loaded as loadText loads, never made the text of
    // the file's shared history.
    void loadShownText(const QString& text);
    // A text from outside (another editor of the file, a reload): its
    // smallest replacement, unannounced; the caret keeps its place in the text.
    // `verbatim` says whether the document holds the text as it is
    // (DocumentTextFolding::holdsVerbatim), which the caller has checked.
    void replaceFromOutside(const QString& text, bool verbatim);

    TextSelection selection() const { return m_applier->selection(); }
    void setSelection(TextSelection selection);
    // A command's step, applied like typing; false when nothing changed.
    bool applyStep(const std::optional<EditStep>& step);
    EditingContext editingContext() const;
    // Text typed over the selection: one change, the caret after it.
    void insertOverSelection(const QString& text);
    EditorImageInserter& imageInserter() { return *m_images; }
    // The image overlay, the clicks and drags on it, and the pointer's hover.
    EditorImagePass& imagePass() { return *m_imagePass; }
    EditorMouseHandler& mouseHandler() { return *m_mouse; }
    EditorHoverTracker& hoverTracker() { return *m_hover; }
    // A viewport point in the text's content coordinates.
    QPointF contentPoint(QPointF viewportPoint) const;

    // Restyles through the renderer (its cost follows the changed blocks).
    void fullRender();
    // An unstyled view shows its text in the base look and never runs the
    // renderer (a note too heavy to style in place).
    void setUnstyled(bool unstyled);
    // True when no change or caret move came since the last render.
    bool isRenderCurrent() const { return m_renderedRevision == m_revision && m_renderedSelection == selection(); }
    void reapplyVisible();
    // A long note is styled in steps: the viewport first, the rest on idle
    // turns.
    BackgroundStyler& backgroundStyler() { return *m_styler; }
    // On by default; a view that sizes itself to its whole text turns it off
    // (every paragraph then laid out and styled at once).
    void setLoadsInSteps(bool inSteps);
    // After a caret move within one paragraph: restyles that paragraph.
    void reapplyCaretParagraph();
    void setZoomLevel(double level);
    void toggleRawMode();
    void handleRawModeToggled();

    WYSIWYGRenderer& renderer() { return m_renderer; }
    AppPreferences& prefs() const { return m_prefs; }
    QTextEditRenderTarget& renderTarget() { return *m_target; }
    const StyleStore& styles() const;
    EditorGeometry geometry() const { return EditorGeometry(*this); }
    TextUndoHandle& undoHandle() { return *m_undo.handle(); }

    bool isOnLine1() const { return m_isOnLine1; }
    void setIsOnLine1(bool onLine1);

    // The decorations drawn around the text (EditorDrawing has the order).
    EditorDrawing& drawing() { return *m_drawing; }
    const EditorDrawing& drawing() const { return *m_drawing; }
    // Shows, places or hides the pencil beside the first line.
    void updateGutterIcon();

    // Tables, found through the renderer's marking: the caret's, the one at
    // a position.
    std::optional<TextRange> tableFullRange() const;
    std::optional<TextRange> tableRangeAt(qsizetype position) const;
    bool isInTable() const;
    void formatTableAtCursorIfNeeded();
    // The table toolbar's "Format": re-aligns the caret's table even where
    // the automatic pass would leave it.
    void forceFormatTable();

    // The caret pop-ups and the floating toolbars.
    CaretPopupController& caretPopups() const { return *m_popups; }
    EditorToolbars& toolbars() const { return *m_toolbars; }

    // The link under a viewport point: the renderer's link run there.
    std::optional<QUrl> linkAt(const QPoint& viewportPoint) const;
    void setLinkOpener(LinkOpener opener) { m_linkOpener = std::move(opener); }
    // The delay of the render that follows a width change.
    void setResizeRenderDelay(int milliseconds) { m_resizeRender.setInterval(milliseconds); }

    // The title underline and the find highlights share the extra selections.
    void setFindHighlights(const QList<QTextEdit::ExtraSelection>& highlights);
    // The find matches tinted: a grid tints those inside it on the text it
    // draws, the text tints the others.
    std::vector<FindTint> findTints() const;

    // Hooks of the features built on the view.
    std::function<void()> onCloseWindow;             // a sticky note's window
    std::function<void(bool forward)> onFindStep;    // the find bar's next and previous
    std::function<void()> onPrefillFind;             // the query from the selection
    std::function<void()> onClearFindHighlights;
    std::function<void()> afterTextChange;           // the find refresh
    std::function<void()> onOpenSlashMenu;
    std::function<void()> onImageSaved;              // images were embedded: the vault's rescan

public slots:
    // Called by name from the Edit menu; they shadow QTextEdit's own, which
    // would reach the document's (disabled) history and skip the widening.
    void undo();
    void redo();
    void cut();

signals:
    // Every change of the text, with the whole text: the binding's write.
    void textDidChange(const QString& text);
    // The selection moved (by the user or by an edit).
    void selectionDidChange();
    void rendered();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class EditorKeyHandler;

    void setUp();
    void load(const QString& text);
    void observeNotifications();
    void applyBaseLook();
    void applyInset();
    int bottomInset() const;
    void setDocumentText(const QString& folded);
    void wrapFor(QStringView text);
    void wrapForEditedBlock();
    void wrapForChange(const QString& newText, const TextEditRecord& change);
    bool handleShellKey(QKeyEvent& event);
    bool insertBacktickRule();
    void widenThroughHiddenMarkers();
    void placeTypingInTable();
    void throughBase(const std::function<void()>& baseHandling, bool typing);
    void announce(TextEditRecord change, bool recordUndo);
    // Every change's handling; a view that never changes its text opts out.
    virtual void didChangeText();
    void selectionMoved(bool byEdit);
    void repaintGutter();
    void validateTitleUniqueness();
    void refreshExtraSelections();
    void renderAfterResize();
    void revealCaretLine();
    void keepCaretLineClearOfCover();
    bool isTooLowForTheCaretLine() const;
    void revealCaretAfterGrowing();
    void renderPass();
    void renderWithinEdit();
    bool reuseEditRender();
    QString applyFromHistory(const TextReplacement& replacement, TextSelection selection);

    AppState& m_appState;
    AppPreferences& m_prefs;
    ImageLoader& m_imageLoader;
    EditorOptions m_options;
    WYSIWYGRenderer m_renderer;
    QTextEditRenderTarget* m_target = nullptr;
    std::unique_ptr<EditorChangeTracker> m_tracker;
    std::unique_ptr<EditApplier> m_applier;
    std::unique_ptr<EditorKeyHandler> m_keys;
    std::unique_ptr<EditorTableCaret> m_tableCaret;
    std::unique_ptr<CaretPopupController> m_popups;
    std::unique_ptr<EditorToolbars> m_toolbars;
    std::unique_ptr<EditorImageInserter> m_images;
    std::unique_ptr<EditorImagePass> m_imagePass;
    std::unique_ptr<EditorMouseHandler> m_mouse;
    std::unique_ptr<EditorHoverTracker> m_hover;
    std::unique_ptr<EditorDrawing> m_drawing;
    std::unique_ptr<BackgroundStyler> m_styler;
    EditorUndoBridge m_undo;
    LinkOpener m_linkOpener;
    TextSelection m_lastSelection = TextSelection::caret(0);
    bool m_applying = false;
    bool m_isOnLine1 = false;
    bool m_unstyled = false;
    std::optional<qsizetype> m_lastFormattedTableLocation;
    bool m_isFormattingTable = false;
    bool m_lastMoveByEdit = false;
    bool m_scrolledWhileTooLow = false;
    int m_lastFrameWidth = 0;
    QTimer m_resizeRender;
    QPoint m_pressPoint;
    std::optional<QUrl> m_pressedLink;
    QList<QTextEdit::ExtraSelection> m_titleUnderline;
    QList<QTextEdit::ExtraSelection> m_findHighlights;
    quint64 m_revision = 0; // counts changes of the text
    quint64 m_renderedRevision = ~quint64(0);
    TextSelection m_renderedSelection;
    // The pass made while the document reported the last edit, for the text
    // version, caret and renderer generation it saw.
    struct EditRender {
        quint64 textVersion = 0;
        TextSelection selection;
        quint64 generation = 0;
    };
    std::optional<EditRender> m_editRender;
};
