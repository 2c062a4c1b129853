#include "EditorSamplePreview.h"

#include "EditorSampleNote.h"
#include "PreferencesStyle.h"
#include "PreviewRenderID.h"

#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Ui/Divider.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int sampleVerticalInset = 24;
// A stored margin far outside the stepper's range is drawn at most this wide.
constexpr qint64 sampleMaximumMargin = 1000;

QWidget* samplePreviewHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 7, 12, 7);
    auto* title = new QLabel(QStringLiteral("Preview"), header);
    title->setFont(PreferencesStyle::caption());
    PreferencesStyle::setTone(*title, PreferencesStyle::Tone::secondary);
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return header;
}

} // namespace

EditorSamplePreview::EditorSamplePreview(AppPreferences& prefs, AppState& appState, ImageLoader& images,
                                         QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
    , m_router(new MarkdownPreviewRouter(appState, {prefs, images}, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(samplePreviewHeader(this));
    column->addWidget(makeFaintDivider(Qt::Horizontal, PreferencesStyle::editorDividerStrength, this));
    column->addWidget(m_router, 1);
    showSample();
    connect(&m_prefs, &AppPreferences::changed, this, &EditorSamplePreview::showSample);
}

// The key is rebuilt on every change of any setting (a string of a few
// hundred characters); the preview is told only when it or the back end
// differs.
void EditorSamplePreview::showSample()
{
    const QString renderID = previewRenderID(m_prefs);
    const PreviewBackend backend = m_prefs.previewBackend();
    if (renderID == m_renderID && backend == m_backend)
        return;
    m_renderID = renderID;
    m_backend = backend;
    PreviewProps props;
    props.backend = backend;
    props.text = EditorSampleNote::text();
    props.themeID = renderID;
    // The key names no theme: the preview's light or dark look comes from the
    // theme itself.
    props.appearanceTheme = m_prefs.theme();
    props.editorMargin = int(std::clamp<qint64>(m_prefs.editorMargin(), 0, sampleMaximumMargin));
    props.editorVerticalInset = sampleVerticalInset;
    props.headingScaleFactor = 1.0;
    props.checkboxStyle = m_prefs.checkboxStyle();
    props.checkboxColorMode = m_prefs.checkboxColorMode();
    props.previewRawMode = false;
    m_router->setProps(props);
}
