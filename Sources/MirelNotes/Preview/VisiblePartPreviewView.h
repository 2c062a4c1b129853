#pragma once

#include "MirelNotes/Preview/PreviewBackendView.h"
#include "MirelNotes/Preview/PreviewUpdate.h"

#include <optional>

struct TextViewServices;
class VisiblePartTextView;

// The newer preview back end: a VisiblePartTextView, its own scroll area, that
// lays out and draws only what is near its viewport. An update restyles the
// whole text only when the text, the render key or the raw flag changed (and
// sets no appearance); a new text is shown from the top. Without a structure
// from the owner one is scanned in the background.
class VisiblePartPreviewView : public PreviewBackendView {
    Q_OBJECT

public:
    VisiblePartPreviewView(const PreviewProps& props, const TextViewServices& services, QWidget* parent = nullptr);
    ~VisiblePartPreviewView() override;

    void setProps(const PreviewProps& props) override;
    QAbstractScrollArea* scrollArea() const override;

    // Any change restyles and repaints the whole view; a new text is also
    // shown from the top.
    static PreviewUpdate::WholeTextSteps steps(PreviewUpdate::Changes changes);

    VisiblePartTextView& textView() const { return *m_textView; }
    const std::optional<DocumentStructure>& structure() const { return m_structure; }
    const QString& cachedText() const { return m_cachedText; }
    // A scan's result: kept only while its text is the cached or the shown one.
    void adoptScannedStructure(const QString& text, DocumentStructure structure);

private:
    void applyViewFields(const PreviewProps& props);
    void showNewText(const PreviewProps& props);

    VisiblePartTextView* m_textView = nullptr;
    QString m_cachedText;
    bool m_lastRawMode = false;
    QString m_lastThemeID;
    std::optional<DocumentStructure> m_structure;
};
