#pragma once

#include "MirelNotes/Preview/PreviewBackendView.h"
#include "MirelNotes/Preview/VirtualWindow.h"

#include <QRectF>
#include <QTimer>

#include <optional>

class AppState;
struct TextViewServices;
class PreviewTextView;
class QScrollArea;
class VirtualDocumentView;

// The preview back end for notes of any length: a tall document view gives
// the scroll bar the whole note's estimated height, and a text view holding
// only a window of lines around the viewport sits inside it where those
// lines would start. Lines longer than a `VirtualLines` unit count as one
// line per unit, so that a window holds a bounded number of characters. Scrolling moves the window once it pauses; each window
// is styled by the text view's own renderer.
class VirtualTextPreviewView : public PreviewBackendView {
    Q_OBJECT

public:
    VirtualTextPreviewView(const PreviewProps& props, AppState& appState, const TextViewServices& services,
                           QWidget* parent = nullptr);
    ~VirtualTextPreviewView() override;

    void setProps(const PreviewProps& props) override;
    QAbstractScrollArea* scrollArea() const override;

    PreviewTextView& textView() const { return *m_textView; }
    VirtualDocumentView& documentView() const { return *m_documentView; }
    const std::optional<VirtualWindow::Lines>& loadedLines() const { return m_loaded; }
    const std::optional<DocumentStructure>& structure() const { return m_structure; }
    // The units the loaded lines count: the note's lines, long ones cut.
    const VirtualLines& virtualLines() const { return m_lines; }
    double lineHeight() const { return m_lineHeight.estimate; }
    double estimatedDocHeight() const;

    // The note's text as the owner gave it.
    const QString& fullText() const { return m_fullText; }
    // The character the loaded window starts at.
    qsizetype windowStart() const;
    // Room left of the text, where an owner lays a gutter over the viewport.
    void setLeftMargin(int width);
    int leftMargin() const { return m_leftMargin; }

    // Makes the window around a scroll offset of the document view current.
    void loadViewport(int scrollY);
    // Where the estimate puts the middle of the line holding `offset`, in the
    // shown document view's coordinates.
    double estimatedLineMiddle(qsizetype offset) const;
    // Brings the line holding `offset` (a character of the note) to the
    // viewport's middle, or as near as the document's ends allow, with its
    // window loaded and laid out there.
    void centreOnOffset(qsizetype offset);
    // A scan's result: adopted only while its text is the one shown.
    void adoptScannedStructure(const QString& text, DocumentStructure structure);
    int scrollReloadDelay() const { return m_scrollDebounce.interval(); }
    void setScrollReloadDelay(int milliseconds) { m_scrollDebounce.setInterval(milliseconds); }
    bool isReloadPending() const { return m_scrollDebounce.isActive(); }

signals:
    // The window's text view was placed again: lines may have moved without
    // the scroll bar moving.
    void windowPlaced();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyViewFields(const PreviewProps& props);
    void showNewText(const PreviewProps& props);
    void adoptStructure(DocumentStructure structure);
    void loadWindow(VirtualWindow::Lines lines, int scrollY, double noteY);
    QString windowText(VirtualWindow::Lines lines) const;
    void placeTextView(double top, double height);
    // The middle of the line holding `offset`, in the text view; none outside
    // the loaded window.
    std::optional<double> localLineMiddle(qsizetype offset) const;
    std::optional<QRectF> localLine(qsizetype offset) const;
    // Puts the loaded window's line holding `at` where the estimate puts it,
    // and scrolls it to the viewport's middle.
    void placeAroundLine(qsizetype at);
    bool coversViewport(int scrollY) const;
    void anchorAtViewportTop(int scrollY, double noteY);
    // A line of the loaded window and where it stands in the document view.
    struct ShownLine {
        qsizetype unit = 0;
        double top = 0;
    };
    // The loaded window's last line whose top is at or above `scrollY`; none
    // where the window does not reach the offset, or where offsets map
    // proportionally onto a note taller than a widget.
    std::optional<ShownLine> shownLineAt(int scrollY) const;
    void keepLineWhereShown(const ShownLine& shown, int scrollY);
    void keepTextViewInDocument();
    void fitDocumentView();
    void followViewportWidth();
    void applyTextWidth();
    int textWidth() const;
    int scrollOffset() const;

    QScrollArea* m_scrollArea = nullptr;
    VirtualDocumentView* m_documentView = nullptr;
    PreviewTextView* m_textView = nullptr;
    QString m_fullText;
    std::optional<DocumentStructure> m_structure;
    VirtualLines m_lines;
    std::optional<qint64> m_accentGroup;
    bool m_previewRawMode = false;
    bool m_lastRawMode = false;
    QString m_lastThemeID;
    QStringList m_imageRoots;
    QHash<QString, QUrl> m_imageIndex;
    std::optional<QUrl> m_documentURL;
    VirtualWindow::LineHeight m_lineHeight;
    std::optional<VirtualWindow::Lines> m_loaded;
    int m_leftMargin = 0;
    QTimer m_scrollDebounce;
};
