#include "MirelNotes/Renderer/WYSIWYGRenderer.h"

#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotesCore/Markdown/BlockTokenizer.h"
#include "MirelNotesCore/Markdown/DocumentStructure.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotes/Renderer/CodeBlockCache.h"
#include "MirelNotes/Renderer/TableRowCells.h"
#include "MirelNotes/Renderer/TableRowWidths.h"
#include "MirelNotes/Renderer/HangingIndents.h"
#include "MirelNotes/Renderer/RestyleRegions.h"
#include "MirelNotes/Renderer/SpanDispatcher.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcRender, "render")

namespace {

// Line feeds in [from, to) that are not the LF of a CR LF.
qsizetype countLineFeeds(QStringView text, qsizetype from, qsizetype to)
{
    to = std::min(to, text.size());
    qsizetype count = 0;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < to; ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            ++count;
    }
    return count;
}

TextRange around(qsizetype position, qsizetype radius)
{
    return {position - radius, position + radius};
}

// What a pass in steps styles first when the view cannot say what it shows.
constexpr qsizetype firstScreenWithoutViewport = 16 * 1024;
// Bounds of a step's region: small enough for a frame, large enough that the
// per-push walk of the document stays a small part of it.
constexpr qsizetype shortestSlice = 512;
constexpr qsizetype longestSlice = 256 * 1024;

} // namespace

struct WYSIWYGRenderer::Geometry {
    qsizetype len = 0;
    qsizetype caret = 0;
    qsizetype cursor = 0;
    double width = 600;
    qsizetype lineCount = 1;
    RenderTier tier = RenderTier::full;
    double headingScale = 1.0;
    TextRange focusedPara;
    bool readOnly = false;
    bool raw = false;
    std::optional<qint64> accent;
    quint64 settings = 0;
    quint64 images = 0;
    std::optional<TextChange> change; // from the cached text, when the store holds it
};

// The pass whose styling the store holds; `complete` when it covers the
// whole of cachedText with complete spans. `stale` lists regions styled since
// then for another caret (reapplyVisible), to restyle with the next change.
// `pending` is what a pass in steps has not styled yet: there the store holds
// base attributes and the document the look it had before.
struct WYSIWYGRenderer::LastPass {
    Geometry geometry;
    bool complete = false;
    std::vector<TextRange> stale;
    UnstyledRanges pending;
};

class WYSIWYGRenderer::Scope {
public:
    Scope(WYSIWYGRenderer& renderer, std::optional<qint64> accentGroup)
        : m_renderer(renderer)
    {
        m_renderer.m_isRendering = true;
        m_renderer.m_accentGroupOverride = accentGroup;
    }
    ~Scope()
    {
        m_renderer.m_isRendering = false;
        m_renderer.m_accentGroupOverride.reset();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    WYSIWYGRenderer& m_renderer;
};

WYSIWYGRenderer::WYSIWYGRenderer(const AppPreferences& prefs, const ImageLoader* loader, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_images(&m_imageIndex, std::nullopt, {})
    , m_loader(loader)
    , m_logsTimings(AppPreferences::isDev())
    , m_codeBlockCache(std::make_unique<CodeBlockCache>())
    , m_tableRowWidths(std::make_unique<TableRowWidths>())
    , m_tableRowCells(std::make_unique<TableRowCells>())
{
    connect(&m_prefs, &AppPreferences::changed, this, &WYSIWYGRenderer::noteSettingsChanged);
}

WYSIWYGRenderer::~WYSIWYGRenderer() = default;

void WYSIWYGRenderer::setDocumentURL(std::optional<QUrl> url)
{
    m_documentURL = std::move(url);
    imagesChanged();
}

void WYSIWYGRenderer::setImageIndex(QHash<QString, QUrl> index)
{
    m_imageIndex = std::move(index);
    imagesChanged();
}

void WYSIWYGRenderer::setImageRoots(QStringList roots)
{
    m_imageRoots = std::move(roots);
    imagesChanged();
}

void WYSIWYGRenderer::imagesChanged()
{
    m_images = ImageFileResolver(&m_imageIndex, m_documentURL, m_imageRoots);
    ++m_imagesVersion;
}

WYSIWYGRenderer::PassKind WYSIWYGRenderer::decidePass(const PassInputs& inputs)
{
    if (inputs.sameText || !inputs.readOnly)
        return PassKind::full;
    if (inputs.hasStructure)
        return PassKind::lineRange;
    return inputs.length > 5000 ? PassKind::characterOffset : PassKind::full;
}

WYSIWYGRenderer::Geometry WYSIWYGRenderer::measure(RenderTarget& target, const QString& text) const
{
    Geometry geometry;
    geometry.len = text.size();
    geometry.caret = std::clamp<qsizetype>(target.caret(), 0, geometry.len);
    geometry.cursor = std::min(geometry.caret, std::max<qsizetype>(geometry.len - 1, 0));
    geometry.width = std::max(target.columnWidth() - 16, 200.0);
    const RendererReadOnlyProvider* provider = target.readOnlyProvider();
    geometry.readOnly = provider && provider->isReadOnly();
    geometry.headingScale = provider ? provider->headingScaleFactor() : 1.0;
    if (geometry.caret < geometry.len) {
        const ParagraphRange paragraph = paragraphRangeAt(text, geometry.caret);
        geometry.focusedPara = {paragraph.start, paragraph.end};
    } else {
        geometry.focusedPara = {geometry.len, geometry.len};
    }
    geometry.raw = m_rawMode;
    geometry.accent = m_accentGroupOverride;
    geometry.settings = m_settingsVersion;
    geometry.images = m_imagesVersion;
    if (m_last && m_last->complete && target.store().text() == m_cachedText) {
        const TextChange change = diffTexts(m_cachedText, text);
        geometry.change = change;
        geometry.lineCount = m_last->geometry.lineCount - countLineFeeds(m_cachedText, change.start, change.oldEnd + 1)
            + countLineFeeds(text, change.start, change.newEnd + 1);
    } else {
        geometry.lineCount = renderLineCount(text);
    }
    geometry.tier = renderTierForLineCount(geometry.lineCount);
    return geometry;
}

TextAttributes WYSIWYGRenderer::baseAttributes(const RenderPalette& palette) const
{
    ParagraphStyle paragraph;
    if (!m_rawMode)
        paragraph.lineHeightMultiple = 1.35;
    return TextAttributes()
        .set(AttributeKey::font, m_rawMode ? palette.codeFont() : palette.baseFont())
        .set(AttributeKey::foreground, palette.themeColors().foreground)
        .set(AttributeKey::paragraphStyle, paragraph);
}

RenderPass WYSIWYGRenderer::makePass(StyleStore& store, const QString& text, const Geometry& geometry,
                                     const RenderPalette& palette) const
{
    return RenderPass{store,          text,           geometry.len,          geometry.cursor,
                      geometry.focusedPara, geometry.tier, geometry.headingScale, geometry.width,
                      palette,        m_codeBlockCache.get(), &m_images,    m_loader,
                      m_tableRowWidths.get(), m_tableRowCells.get()};
}

void WYSIWYGRenderer::render(RenderTarget& target, std::optional<qint64> accentGroup,
                             const DocumentStructure* structure)
{
    if (m_isRendering)
        return;
    const Scope scope(*this, accentGroup);
    const QString text = target.text();
    if (text.isEmpty()) {
        // Nothing to style. The document's blocks are gone with their
        // styling: the next text, even the one before, gets a whole pass.
        if (m_last) {
            m_last->complete = false;
            m_last->pending.clear();
        }
        return;
    }
    ++m_generation;
    const Geometry geometry = measure(target, text);
    m_availableWidth = geometry.width;
    m_tier = geometry.tier;
    m_headingScale = geometry.headingScale;
    PassKind kind = decidePass({text == m_cachedText, geometry.readOnly, structure != nullptr, geometry.len});
    QElapsedTimer timer;
    timer.start();
    if (kind == PassKind::full && !geometry.readOnly) {
        if (std::optional<Incremental> plan = planIncremental(text, geometry)) {
            kind = PassKind::incremental;
            runIncremental(target, text, geometry, std::move(*plan));
        }
    }
    if (kind == PassKind::full)
        runFull(target, text, geometry);
    else if (kind != PassKind::incremental)
        runPartial(target, text, geometry, kind, structure);
    finishPass(target, kind, double(timer.nsecsElapsed()) / 1e6, geometry.len);
    if (kind == PassKind::lineRange || kind == PassKind::characterOffset)
        scheduleBackground(target, text);
    if (hasPendingStyling())
        emit stylingPending();
}

// An incremental pass needs the store to hold a whole pass of the cached text
// made under the same tier, width, mode, accent and settings.
// The cached spans are handed to the splice, which reuses them; when it
// refuses, the whole pass that follows tokenizes afresh.
std::optional<WYSIWYGRenderer::Incremental> WYSIWYGRenderer::planIncremental(const QString& text,
                                                                             const Geometry& geometry)
{
    if (!m_last || !m_last->complete || !geometry.change)
        return std::nullopt;
    const Geometry& last = m_last->geometry;
    if (last.tier != geometry.tier || last.width != geometry.width || last.raw != geometry.raw
        || last.accent != geometry.accent || last.settings != geometry.settings || last.images != geometry.images
        || last.headingScale != geometry.headingScale)
        return std::nullopt;
    const TextChange change = *geometry.change;
    if (change.start == change.oldEnd && change.start == change.newEnd)
        return Incremental{};
    std::optional<SplicedSpans> spliced =
        spliceSpans(m_cachedText, std::move(m_cachedSpans), m_linkRefs, text, change, std::exchange(m_spareRows, {}));
    if (!spliced)
        return std::nullopt;
    return Incremental{std::move(spliced)};
}

void WYSIWYGRenderer::runFull(RenderTarget& target, const QString& text, const Geometry& geometry)
{
    const RenderPalette palette(m_prefs, m_accentGroupOverride);
    StyleStore& store = target.store();
    store.reset(text, baseAttributes(palette));
    // The spans depend on the text alone: a whole pass over the text the last
    // complete pass tokenized (a new width, mode or setting) keeps them.
    if (!(m_last && m_last->complete && text == m_cachedText)) {
        m_cachedSpans = MarkdownTokenizer::tokenize(text);
        m_cachedText = text;
        m_spareRows.clear();
        const TextClusters clusters(text);
        m_linkRefs = MarkdownTokenizer::collectLinkRefs({0, clusters.size()}, clusters);
    }
    const RenderPass pass = makePass(store, text, geometry, palette);
    const std::optional<std::vector<TextRange>> first = firstScreen(target, geometry);
    if (first) {
        // Only the first screen goes to the document now: pushing the base
        // look of the rest would lay out every block of it.
        store.takeDirtyRanges();
        restyle(pass, *first);
    } else {
        applyPass(pass, m_cachedSpans, std::nullopt);
    }
    target.pushStyles();
    remember(geometry, true);
    if (first)
        m_last->pending.reset(text.size(), *first);
}

std::optional<std::vector<TextRange>> WYSIWYGRenderer::firstScreen(const RenderTarget& target,
                                                                   const Geometry& geometry) const
{
    if (!m_stylesInSteps || geometry.len < stepwiseLength)
        return std::nullopt;
    const std::optional<TextRange> visible = visibleNSRange(target);
    const TextRange screen = visible ? *visible : TextRange{0, std::min(geometry.len, firstScreenWithoutViewport)};
    return RestyleRegions::grow({screen, geometry.focusedPara, around(geometry.cursor, 1)}, m_cachedSpans,
                                m_cachedText);
}

void WYSIWYGRenderer::runIncremental(RenderTarget& target, const QString& text, const Geometry& geometry,
                                     Incremental plan)
{
    const RenderPalette palette(m_prefs, m_accentGroupOverride);
    const TextAttributes base = baseAttributes(palette);
    StyleStore& store = target.store();
    const TextChange change = *geometry.change;
    store.replace({change.start, change.oldEnd}, text.mid(change.start, change.newEnd - change.start), base);
    UnstyledRanges pending = m_last->pending;
    pending.follow(change);
    const Geometry& last = m_last->geometry;
    std::vector<TextRange> wanted{{change.start - 1, change.newEnd + 1},
                                  geometry.focusedPara,
                                  around(geometry.cursor, 1),
                                  {change.map(last.focusedPara.start), change.map(last.focusedPara.end)},
                                  around(change.map(last.cursor), 1)};
    for (const TextRange& stale : m_last->stale)
        wanted.push_back({change.map(stale.start), change.map(stale.end)});
    if (plan.spliced) {
        wanted.push_back(plan.spliced->changed);
        m_cachedSpans = std::move(plan.spliced->spans);
        m_linkRefs = std::move(plan.spliced->linkRefs);
        m_spareRows = std::move(plan.spliced->spareRows);
        m_cachedText = text;
    }
    const RenderPass pass = makePass(store, text, geometry, palette);
    const std::vector<TextRange> regions = RestyleRegions::grow(std::move(wanted), m_cachedSpans, text);
    restyle(pass, regions);
    target.pushStyles();
    remember(geometry, true);
    pending.markStyled(regions);
    m_last->pending = std::move(pending);
}

void WYSIWYGRenderer::restyle(const RenderPass& pass, const std::vector<TextRange>& regions) const
{
    const TextAttributes base = baseAttributes(pass.palette);
    for (const TextRange& region : regions) {
        pass.store.setAttributes(region, base);
        for (size_t i = RestyleRegions::firstSpanIndex(region, m_cachedSpans);
             i < m_cachedSpans.size() && m_cachedSpans[i].range.start < region.end; ++i) {
            const Span& span = m_cachedSpans[i];
            if (std::min(span.range.end, region.end) - std::max(span.range.start, region.start) > 0)
                applySpan(pass, span);
        }
        if (!m_rawMode)
            HangingIndents::applyHangingIndents(pass, region);
    }
}

void WYSIWYGRenderer::applyPass(const RenderPass& pass, const std::vector<Span>& spans,
                                std::optional<TextRange> within) const
{
    applySpans(pass, spans);
    if (!m_rawMode)
        HangingIndents::applyHangingIndents(pass, within);
}

void WYSIWYGRenderer::applySpans(const RenderPass& pass, const std::vector<Span>& spans) const
{
    for (const Span& span : spans)
        applySpan(pass, span);
}

void WYSIWYGRenderer::applySpan(const RenderPass& pass, const Span& span) const
{
    if (m_rawMode)
        SpanDispatcher::applyRaw(span, pass);
    else
        SpanDispatcher::apply(span, pass);
}

void WYSIWYGRenderer::runPartial(RenderTarget& target, const QString& text, const Geometry& geometry, PassKind kind,
                                 const DocumentStructure* structure)
{
    const RenderPalette palette(m_prefs, m_accentGroupOverride);
    const std::optional<double> height = target.viewportHeight();
    const qsizetype screenLines = height ? qsizetype(*height / 20) + 15 : 0;
    qsizetype prefixEnd = geometry.len;
    if (kind == PassKind::lineRange) {
        const qsizetype upper = height ? std::min(structure->lineCount(), std::max<qsizetype>(screenLines, 20)) : 60;
        if (upper < structure->lineCount())
            prefixEnd = std::min(structure->indexForLine(upper), geometry.len);
        m_cachedSpans = MarkdownTokenizer::tokenize(text, {0, upper}, *structure);
    } else {
        const qsizetype budget = height ? std::max<qsizetype>(screenLines * 120, 2400) : 9600;
        prefixEnd = std::min(geometry.len, budget);
        m_cachedSpans = MarkdownTokenizer::tokenize(text, budget);
    }
    m_cachedText = text;
    m_spareRows.clear();
    StyleStore& store = target.store();
    if (store.text() != text)
        store.reset(text, {});
    store.setAttributes({0, prefixEnd}, baseAttributes(palette));
    // Beyond the prefix the store holds no pass yet; the background pass
    // indents the rest.
    applyPass(makePass(store, text, geometry, palette), m_cachedSpans, TextRange{0, prefixEnd});
    target.pushStyles();
    remember(geometry, false);
}

void WYSIWYGRenderer::remember(const Geometry& geometry, bool complete)
{
    if (!m_last)
        m_last = std::make_unique<LastPass>();
    m_last->geometry = geometry;
    m_last->complete = complete;
    m_last->stale.clear();
    m_last->pending.clear();
}

bool WYSIWYGRenderer::hasPendingStyling() const
{
    return m_last && !m_last->pending.isEmpty();
}

std::vector<TextRange> WYSIWYGRenderer::pendingStyling() const
{
    return m_last ? m_last->pending.ranges() : std::vector<TextRange>{};
}

// The pending ranges describe the cached text: while the view holds another
// (an edit whose pass has not run yet) nothing is styled.
bool WYSIWYGRenderer::canStylePending(RenderTarget& target)
{
    return hasPendingStyling() && !m_isRendering && target.text() == m_cachedText
        && target.store().text() == m_cachedText;
}

void WYSIWYGRenderer::dropPendingStyling()
{
    if (m_last)
        m_last->pending.clear();
}

// Each region is styled as the pass in steps would have styled it: from base
// attributes, in the mode, accent and caret of the last pass.
qsizetype WYSIWYGRenderer::stylePending(RenderTarget& target, const std::vector<TextRange>& wanted)
{
    std::vector<TextRange> parts;
    for (const TextRange& range : wanted) {
        const std::vector<TextRange> within = m_last->pending.within(range);
        parts.insert(parts.end(), within.begin(), within.end());
    }
    if (parts.empty())
        return 0;
    const Scope scope(*this, m_last->geometry.accent);
    const bool savedRaw = std::exchange(m_rawMode, m_last->geometry.raw);
    const std::vector<TextRange> regions = RestyleRegions::grow(std::move(parts), m_cachedSpans, m_cachedText);
    const RenderPalette palette(m_prefs, m_accentGroupOverride);
    restyle(makePass(target.store(), m_cachedText, m_last->geometry, palette), regions);
    target.pushStyles();
    m_last->pending.markStyled(regions);
    m_rawMode = savedRaw;
    qsizetype styled = 0;
    for (const TextRange& region : regions)
        styled += region.length();
    return styled;
}

void WYSIWYGRenderer::ensureStyled(RenderTarget& target, TextRange range)
{
    if (canStylePending(target))
        stylePending(target, {range});
}

// Regions grow or shrink so that each takes about a quarter of the budget.
bool WYSIWYGRenderer::styleSlice(RenderTarget& target, qsizetype from, double budgetMs)
{
    bool styled = false;
    QElapsedTimer timer;
    timer.start();
    qsizetype position = from;
    while (canStylePending(target) && double(timer.nsecsElapsed()) / 1e6 < budgetMs) {
        const TextRange next = *m_last->pending.next(position);
        const qsizetype start = next.start < position && position < next.end ? position : next.start;
        const TextRange region{start, std::min(next.end, start + m_sliceLength)};
        const qint64 before = timer.nsecsElapsed();
        styled = stylePending(target, {region}) > 0 || styled;
        const double ms = double(timer.nsecsElapsed() - before) / 1e6;
        if (ms < budgetMs / 8)
            m_sliceLength = std::min(m_sliceLength * 2, longestSlice);
        else if (ms > budgetMs / 2)
            m_sliceLength = std::max(m_sliceLength / 2, shortestSlice);
        position = region.end;
    }
    return styled;
}

void WYSIWYGRenderer::finishPass(RenderTarget& target, PassKind kind, double ms, qsizetype len)
{
    m_lastPassKind = kind;
    const char* label = kind == PassKind::characterOffset ? "(vp)" : kind == PassKind::lineRange ? "(struct-vp)" : "";
    log(QString::asprintf("[Render%s] %.1fms | %d spans | %d chars", label, ms, int(m_cachedSpans.size()), int(len)));
    NotificationCenter::defaultCenter().post(Notifications::rendererDidRender, {{NotificationUserInfo::ms, ms}},
                                             target.handle());
}

void WYSIWYGRenderer::log(const QString& line) const
{
    if (m_logsTimings)
        qCInfo(lcRender).noquote() << line;
}

// The whole text is tokenized off the GUI thread; the result is adopted only
// while the view shows the same text and no newer pass has run (a newer pass
// may have changed the mode, accent or settings the result would be styled in).
void WYSIWYGRenderer::scheduleBackground(RenderTarget& target, const QString& text)
{
    QPointer<WYSIWYGRenderer> self(this);
    QPointer<QObject> handle(target.handle());
    RenderTarget* targetPointer = &target;
    const quint64 generation = m_generation;
    const bool raw = m_rawMode;
    const std::optional<qint64> accent = m_accentGroupOverride;
    QThreadPool::globalInstance()->start([=] {
        std::vector<Span> spans = MarkdownTokenizer::tokenize(text);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [=, spans = std::move(spans)]() mutable {
                if (self && handle)
                    self->adoptBackground(*targetPointer, text, std::move(spans), generation, raw, accent);
            },
            Qt::QueuedConnection);
    });
}

void WYSIWYGRenderer::adoptBackground(RenderTarget& target, const QString& text, std::vector<Span> spans,
                                      quint64 generation, bool raw, std::optional<qint64> accentGroup)
{
    if (generation != m_generation || target.text() != text)
        return;
    const bool cacheAdopted = m_cachedText == text;
    if (cacheAdopted) {
        m_cachedSpans = spans;
        m_spareRows.clear();
        const TextClusters clusters(text);
        m_linkRefs = MarkdownTokenizer::collectLinkRefs({0, clusters.size()}, clusters);
        log(QString::asprintf("[Render(bg)] cache updated: %d spans", int(m_cachedSpans.size())));
    }
    if (cacheAdopted && m_stylesInSteps && text.size() >= stepwiseLength) {
        styleRestInSteps(target, raw, accentGroup);
        return;
    }
    const bool savedRaw = m_rawMode;
    m_rawMode = raw;
    const bool applied = applyFullBackground(target, spans, text, accentGroup);
    m_rawMode = savedRaw;
    if (applied && cacheAdopted)
        m_last->complete = true;
}

// Applying the whole pass at once restyles every paragraph in one turn of
// the event loop (about a second for a note of 10,000 headings); a view that
// styles in steps takes it region by region on its idle turns instead, the
// first screen among them, so each region gets the whole pass's spans.
void WYSIWYGRenderer::styleRestInSteps(RenderTarget& target, bool raw, std::optional<qint64> accentGroup)
{
    const Scope scope(*this, accentGroup);
    const bool savedRaw = std::exchange(m_rawMode, raw);
    const Geometry geometry = measure(target, m_cachedText);
    m_rawMode = savedRaw;
    m_availableWidth = geometry.width;
    m_tier = geometry.tier;
    m_headingScale = geometry.headingScale;
    remember(geometry, true);
    m_last->pending.reset(m_cachedText.size(), {});
    log(QStringLiteral("[Render(bg)] the rest is styled in steps"));
    emit stylingPending();
}

bool WYSIWYGRenderer::applyFullBackground(RenderTarget& target, const std::vector<Span>& spans, const QString& text,
                                          std::optional<qint64> accentGroup)
{
    if (m_isRendering || text.isEmpty() || target.text() != text)
        return false;
    const Scope scope(*this, accentGroup);
    ++m_generation;
    const Geometry geometry = measure(target, text);
    m_availableWidth = geometry.width;
    m_tier = geometry.tier;
    m_headingScale = geometry.headingScale;
    const RenderPalette palette(m_prefs, m_accentGroupOverride);
    StyleStore& store = target.store();
    store.reset(text, baseAttributes(palette));
    applyPass(makePass(store, text, geometry, palette), spans, std::nullopt);
    target.pushStyles();
    target.redisplay();
    remember(geometry, false);
    log(QString::asprintf("[Render(bg-apply)] %d spans applied to full doc", int(spans.size())));
    return true;
}

void WYSIWYGRenderer::reapplyVisible(RenderTarget& target, std::optional<qint64> accentGroup)
{
    reapply(target, accentGroup, false);
}

void WYSIWYGRenderer::reapplyCaretParagraph(RenderTarget& target, std::optional<qint64> accentGroup)
{
    reapply(target, accentGroup, true);
}

// The caret's paragraph when only it needs restyling; else the visible range.
std::optional<TextRange> WYSIWYGRenderer::reapplyRange(const RenderTarget& target, TextRange focusedPara,
                                                       bool caretParagraphOnly) const
{
    if (caretParagraphOnly && !m_rawMode && m_last && m_last->geometry.focusedPara == focusedPara
        && focusedPara.length() > 0)
        return focusedPara;
    return visibleNSRange(target);
}

// Styling is reset from the viewport two screens on (the restyled range when
// only the caret's paragraph is restyled), and over every span restyled:
// styling a span over its last styling is not the same (inline code takes
// the size of the font it finds at its backtick, which a hidden backtick has
// shrunk).
TextRange WYSIWYGRenderer::resetRange(const RenderTarget& target, TextRange restyled,
                                      const std::vector<const Span*>& spans) const
{
    TextRange reset = restyled;
    const std::optional<TextRange> viewport = rawViewportNSRange(target);
    if (viewport && restyled == visibleNSRange(target))
        reset = {viewport->start, std::min(viewport->start + 2 * viewport->length(), m_cachedText.size())};
    for (const Span* span : spans)
        reset = {std::min(reset.start, span->range.start), std::max(reset.end, span->range.end)};
    return reset;
}

void WYSIWYGRenderer::reapply(RenderTarget& target, std::optional<qint64> accentGroup, bool caretParagraphOnly)
{
    if (m_cachedSpans.empty() || m_isRendering || m_cachedText.isEmpty() || target.text() != m_cachedText
        || target.store().text() != m_cachedText)
        return;
    const Scope scope(*this, accentGroup);
    Geometry geometry = m_last ? m_last->geometry : measure(target, m_cachedText);
    const Geometry now = measure(target, m_cachedText);
    const std::optional<TextRange> visible = reapplyRange(target, now.focusedPara, caretParagraphOnly);
    if (!visible)
        return;
    const std::vector<const Span*> spans = spansMeeting(*visible);
    const TextRange reset = resetRange(target, *visible, spans);
    geometry.caret = now.caret;
    geometry.cursor = now.cursor;
    geometry.focusedPara = now.focusedPara;
    const RenderPalette palette(m_prefs, m_accentGroupOverride);
    const RenderPass pass = makePass(target.store(), m_cachedText, geometry, palette);
    pass.store.setAttributes(reset, baseAttributes(palette));
    for (const Span* span : spans)
        applySpan(pass, *span);
    if (!m_rawMode)
        HangingIndents::applyHangingIndents(pass, reset);
    target.pushStyles();
    if (m_last) {
        // The spans at the previous caret were restyled for this one over the
        // last styling, not over base attributes: the next incremental pass
        // restyles them whole. The new caret's are restyled anyway.
        m_last->stale.push_back(m_last->geometry.focusedPara);
        m_last->stale.push_back(around(m_last->geometry.cursor, 1));
        m_last->geometry.caret = now.caret;
        m_last->geometry.cursor = now.cursor;
        m_last->geometry.focusedPara = now.focusedPara;
    }
}

// The cached top-level spans that overlap range, in text order.
std::vector<const Span*> WYSIWYGRenderer::spansMeeting(TextRange range) const
{
    std::vector<const Span*> meeting;
    for (size_t i = RestyleRegions::firstSpanIndex(range, m_cachedSpans);
         i < m_cachedSpans.size() && m_cachedSpans[i].range.start < range.end; ++i) {
        const TextRange spanRange = m_cachedSpans[i].range;
        if (std::min(spanRange.end, range.end) - std::max(spanRange.start, range.start) > 0)
            meeting.push_back(&m_cachedSpans[i]);
    }
    return meeting;
}

bool WYSIWYGRenderer::isInsideCodeBlock(qsizetype offset, const QString& text) const
{
    if (text != m_cachedText || m_cachedSpans.empty() || offset < 0 || offset > text.size())
        return false;
    return std::any_of(m_cachedSpans.begin(), m_cachedSpans.end(), [offset](const Span& span) {
        return std::holds_alternative<SpanKinds::CodeBlock>(span.kind) && span.range.start <= offset
            && offset < span.range.end;
    });
}

std::optional<TextRange> WYSIWYGRenderer::visibleNSRange(const RenderTarget& target)
{
    const std::optional<TextRange> viewport = target.viewportRange();
    if (!viewport || viewport->isEmpty())
        return std::nullopt;
    const qsizetype total = target.text().size();
    const qsizetype n = viewport->length();
    const qsizetype location = std::max<qsizetype>(viewport->start - n, 0);
    return TextRange{location, location + std::min(3 * n, total - location)};
}

std::optional<TextRange> WYSIWYGRenderer::rawViewportNSRange(const RenderTarget& target)
{
    const std::optional<TextRange> viewport = target.viewportRange();
    if (!viewport || viewport->isEmpty() || target.text().isEmpty())
        return std::nullopt;
    return viewport;
}
