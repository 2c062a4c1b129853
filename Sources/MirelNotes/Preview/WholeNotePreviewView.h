#pragma once

#include "MirelNotes/Preview/PreviewBackendView.h"

#include <QTimer>

#include <optional>

class AppState;
struct TextViewServices;
class PreviewTextView;

// The preview back end whose text view holds the whole note and is its own
// scroll area. An update restyles only when the text, the render key or the
// raw flag changed; scrolling and width changes restyle the visible text
// from the renderer's cached spans. A new text gets the renderer's
// viewport-first pass and the rest from its background pass, which a long
// text takes in steps on idle turns.
class WholeNotePreviewView : public PreviewBackendView {
    Q_OBJECT

public:
    WholeNotePreviewView(const PreviewProps& props, AppState& appState, const TextViewServices& services,
                        QWidget* parent = nullptr);
    ~WholeNotePreviewView() override;

    void setProps(const PreviewProps& props) override;
    QAbstractScrollArea* scrollArea() const override;

    PreviewTextView& textView() const { return *m_textView; }
    const std::optional<DocumentStructure>& structure() const { return m_structure; }
    const QString& cachedText() const { return m_cachedText; }
    // The note's text as the owner gave it; the text view holds it folded
    // (carriage returns and paragraph separators read back as line feeds).
    const QString& shownText() const { return m_shownText; }
    bool usesDarkAppearance() const { return m_darkAppearance; }

    // A scan's result: kept only while its text is the cached or the shown one.
    void adoptScannedStructure(const QString& text, DocumentStructure structure);
    // A vertical scroll to y: moves above half a pixel restyle the visible
    // text once scrolling pauses.
    void handleScroll(double y);
    int scrollRestyleDelay() const { return m_scrollDebounce.interval(); }
    void setScrollRestyleDelay(int milliseconds) { m_scrollDebounce.setInterval(milliseconds); }
    bool isScrollRestylePending() const { return m_scrollDebounce.isActive(); }

private:
    void applyViewFields(const PreviewProps& props);
    void showNewText(const PreviewProps& props);
    void restyle(std::optional<qint64> accentGroup);
    void scrollToTop();

    PreviewTextView* m_textView = nullptr;
    QString m_shownText;
    QString m_cachedText;
    bool m_lastRawMode = false;
    QString m_lastThemeID;
    std::optional<DocumentStructure> m_structure;
    double m_lastScrollY = 0;
    QTimer m_scrollDebounce;
    bool m_darkAppearance = true;
};
