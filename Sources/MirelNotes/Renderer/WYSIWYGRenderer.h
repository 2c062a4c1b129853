#pragma once

#include "MirelNotesCore/Markdown/LinkReferences.h"
#include "MirelNotesCore/Markdown/MarkdownModel.h"
#include "MirelNotesCore/Notes/ImageFileResolver.h"
#include "MirelNotesCore/Rendering/SpanSplice.h"
#include "MirelNotesCore/Rendering/TextAttributes.h"
#include "MirelNotes/Renderer/RenderPass.h"
#include "MirelNotes/Renderer/RenderTarget.h"
#include "MirelNotes/Renderer/UnstyledRanges.h"

#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class AppPreferences;
class CodeBlockCache;
class TableRowCells;
class TableRowWidths;
class ImageLoader;
struct DocumentStructure;

Q_DECLARE_LOGGING_CATEGORY(lcRender)

// Styles a text view's store from the Markdown tokenizer's spans; the text is
// never changed, only its attributes. One renderer per Markdown view.
//
// An editable view is restyled as a whole pass would restyle it, but only
// around what changed: the blocks an edit touched and the caret's old and new
// paragraphs. A read-only view whose text changed gets a viewport-first pass
// and the rest from a background tokenize (in steps, when the view styles in
// steps and the text is long).
//
// A view that styles in steps (setStylesInSteps) gets, for a long text, a
// whole pass over the viewport and a screen around it (and the caret's
// paragraph) only; the rest stays pending until the view asks for it
// (styleSlice, ensureStyled), region by region, each region
// styled as the whole pass would style it. Edits move what is pending.
class WYSIWYGRenderer : public QObject {
    Q_OBJECT

public:
    enum class PassKind { full, incremental, lineRange, characterOffset };
    struct PassInputs {
        bool sameText = false;
        bool readOnly = false;
        bool hasStructure = false;
        qsizetype length = 0;
    };
    // The pass the Markdown pipeline asks for (an editable view's full pass
    // may then be run incrementally).
    static PassKind decidePass(const PassInputs& inputs);

    // The preferences and the loader are the owning view's: the renderer
    // styles with the preferences' fonts and colours and marks what the loader
    // could not decode as missing. Both outlive the renderer.
    explicit WYSIWYGRenderer(const AppPreferences& prefs, const ImageLoader* loader = nullptr,
                             QObject* parent = nullptr);
    ~WYSIWYGRenderer() override;

    const AppPreferences& prefs() const { return m_prefs; }

    bool rawMode() const { return m_rawMode; }
    void setRawMode(bool raw) { m_rawMode = raw; }
    // What image names resolve against, set by the owning view: the note
    // store's image index, the note's location and the folders images may be
    // loaded from (ImageFileResolver::rootsFor the vault and the file trees).
    // A change restyles the whole text at the next pass.
    std::optional<QUrl> documentURL() const { return m_documentURL; }
    void setDocumentURL(std::optional<QUrl> url);
    const QHash<QString, QUrl>& imageIndex() const { return m_imageIndex; }
    void setImageIndex(QHash<QString, QUrl> index);
    const QStringList& imageRoots() const { return m_imageRoots; }
    void setImageRoots(QStringList roots);
    // An image name as a Markdown image's target resolves, confined to the roots.
    std::optional<ImageFile> resolveImageURL(const QString& name) const { return m_images.resolveImageURL(name); }
    // A view recorded new sizes: the next pass restyles the embeds' lines.
    void imageSizesChanged() { imagesChanged(); }
    // The preferences changed: the next pass restyles the whole text. The
    // renderer hears of every change itself, but a view that restyles on the
    // same signal may hear of it first (slots run in the order they were
    // connected) and tells it, or its pass would find nothing to restyle.
    void noteSettingsChanged() { ++m_settingsVersion; }
    // Timing lines go to the log in developer mode; tests switch them on.
    void setLogsTimings(bool logs) { m_logsTimings = logs; }
    // Texts at least this long are styled in steps, when the view asks for it.
    static constexpr qsizetype stepwiseLength = 32 * 1024;
    void setStylesInSteps(bool inSteps) { m_stylesInSteps = inSteps; }
    // Whether some of the text still waits for its styling.
    bool hasPendingStyling() const;
    // The parts of the text still waiting (tests read them).
    std::vector<TextRange> pendingStyling() const;
    // Styles the pending text that meets range now (grown to whole blocks).
    void ensureStyled(RenderTarget& target, TextRange range);
    // Styles pending text for about budgetMs, from the first pending range
    // after `from` on, in regions of a few kilobytes; false when it styled
    // nothing (nothing pending, or the view's text is not the pass's).
    bool styleSlice(RenderTarget& target, qsizetype from, double budgetMs);
    // The view shows a text it will not style (nothing pending any more).
    void dropPendingStyling();

    void render(RenderTarget& target, std::optional<qint64> accentGroup = std::nullopt,
                const DocumentStructure* structure = nullptr);
    // Restyles about three screens around the viewport from the cached spans.
    void reapplyVisible(RenderTarget& target, std::optional<qint64> accentGroup = std::nullopt);
    // After a caret move within one paragraph: restyles that paragraph only
    // (what the caret shows or hides lies in it), or as reapplyVisible when
    // the last pass had its caret in another paragraph or raw mode is on.
    void reapplyCaretParagraph(RenderTarget& target, std::optional<qint64> accentGroup = std::nullopt);
    bool isInsideCodeBlock(qsizetype offset, const QString& text) const;

    static std::optional<TextRange> visibleNSRange(const RenderTarget& target);
    static std::optional<TextRange> rawViewportNSRange(const RenderTarget& target);

    double availableWidth() const { return m_availableWidth; }
    RenderTier currentTier() const { return m_tier; }
    const std::vector<Span>& cachedSpans() const { return m_cachedSpans; }
    const QString& cachedText() const { return m_cachedText; }
    std::optional<PassKind> lastPassKind() const { return m_lastPassKind; }
    quint64 generation() const { return m_generation; }
    const CodeBlockCache& codeBlockCache() const { return *m_codeBlockCache; }
    const TableRowWidths& tableRowWidths() const { return *m_tableRowWidths; }
    const TableRowCells& tableRowCells() const { return *m_tableRowCells; }

signals:
    // A pass left part of the text for later steps.
    void stylingPending();

private:
    struct Geometry;
    struct LastPass;
    class Scope;

    void reapply(RenderTarget& target, std::optional<qint64> accentGroup, bool caretParagraphOnly);
    std::optional<TextRange> reapplyRange(const RenderTarget& target, TextRange focusedPara,
                                          bool caretParagraphOnly) const;
    TextRange resetRange(const RenderTarget& target, TextRange restyled, const std::vector<const Span*>& spans) const;

    // The text's edit since the last pass: none when the text is the same.
    struct Incremental {
        std::optional<SplicedSpans> spliced;
    };

    Geometry measure(RenderTarget& target, const QString& text) const;
    RenderPass makePass(StyleStore& store, const QString& text, const Geometry& geometry,
                        const RenderPalette& palette) const;
    TextAttributes baseAttributes(const RenderPalette& palette) const;
    std::optional<Incremental> planIncremental(const QString& text, const Geometry& geometry);

    void runFull(RenderTarget& target, const QString& text, const Geometry& geometry);
    void runIncremental(RenderTarget& target, const QString& text, const Geometry& geometry, Incremental plan);
    void runPartial(RenderTarget& target, const QString& text, const Geometry& geometry, PassKind kind,
                    const DocumentStructure* structure);
    void applySpans(const RenderPass& pass, const std::vector<Span>& spans) const;
    // One span in place: a table's span holds a child per cell, too many to copy.
    void applySpan(const RenderPass& pass, const Span& span) const;
    std::vector<const Span*> spansMeeting(TextRange range) const;
    // The spans, then (outside raw mode) the hanging indents over within.
    void applyPass(const RenderPass& pass, const std::vector<Span>& spans, std::optional<TextRange> within) const;
    void restyle(const RenderPass& pass, const std::vector<TextRange>& regions) const;
    void remember(const Geometry& geometry, bool complete);
    // The first screen of a pass in steps; none for a whole pass.
    std::optional<std::vector<TextRange>> firstScreen(const RenderTarget& target, const Geometry& geometry) const;
    // Pending styling may go on only over the text the last pass styled.
    bool canStylePending(RenderTarget& target);
    // Styles the pending parts of the wanted regions; returns the characters styled.
    qsizetype stylePending(RenderTarget& target, const std::vector<TextRange>& wanted);
    void finishPass(RenderTarget& target, PassKind kind, double ms, qsizetype len);

    void scheduleBackground(RenderTarget& target, const QString& text);
    void adoptBackground(RenderTarget& target, const QString& text, std::vector<Span> spans, quint64 generation,
                         bool raw, std::optional<qint64> accentGroup);
    bool applyFullBackground(RenderTarget& target, const std::vector<Span>& spans, const QString& text,
                             std::optional<qint64> accentGroup);
    // After a background pass: the cached spans are whole, the text waits.
    void styleRestInSteps(RenderTarget& target, bool raw, std::optional<qint64> accentGroup);
    void log(const QString& line) const;
    void imagesChanged();

    const AppPreferences& m_prefs;
    // Bumped by every change of a setting: a pass after one restyles everything.
    quint64 m_settingsVersion = 0;
    bool m_rawMode = false;
    double m_availableWidth = 600;
    RenderTier m_tier = RenderTier::full;
    double m_headingScale = 1.0;
    std::optional<qint64> m_accentGroupOverride;
    bool m_isRendering = false;
    std::vector<Span> m_cachedSpans;
    QString m_cachedText;
    LinkReferences m_linkRefs;
    // Table rows the last splice set aside, placed in m_cachedText; any other
    // change of the cached text drops them.
    std::vector<Span> m_spareRows;
    std::optional<QUrl> m_documentURL;
    QHash<QString, QUrl> m_imageIndex;
    QStringList m_imageRoots;
    ImageFileResolver m_images;
    const ImageLoader* m_loader;
    quint64 m_imagesVersion = 0;
    bool m_logsTimings;
    bool m_stylesInSteps = false;
    qsizetype m_sliceLength = 4096;
    quint64 m_generation = 0;
    std::optional<PassKind> m_lastPassKind;
    std::unique_ptr<LastPass> m_last;
    std::unique_ptr<CodeBlockCache> m_codeBlockCache;
    std::unique_ptr<TableRowWidths> m_tableRowWidths;
    std::unique_ptr<TableRowCells> m_tableRowCells;
};
