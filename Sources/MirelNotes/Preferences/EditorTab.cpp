#include "EditorTab.h"

#include "EditorSamplePreview.h"
#include "EditorSettingsForm.h"
#include "PreferencesStyle.h"

#include "MirelNotes/Ui/Divider.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int editorFormWidth = 360;
constexpr int editorFormPadding = 8;

} // namespace

EditorTab::EditorTab(AppPreferences& prefs, AppState& appState, ImageLoader& images, QWidget* parent)
    : QWidget(parent)
    , m_form(new EditorSettingsForm(prefs))
    , m_formScroller(new QScrollArea(this))
    , m_preview(new EditorSamplePreview(prefs, appState, images, this))
{
    // The form scrolls inside its column, so the window's own page never
    // does and the sample keeps the window's height.
    m_form->setContentsMargins(editorFormPadding, editorFormPadding, 0, editorFormPadding);
    m_formScroller->setWidget(m_form);
    m_formScroller->setWidgetResizable(true);
    m_formScroller->setFrameShape(QFrame::NoFrame);
    m_formScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form keeps its 360 beside the scroll bar.
    m_formScroller->setFixedWidth(editorFormWidth + editorFormPadding
                                  + m_formScroller->verticalScrollBar()->sizeHint().width());
    auto* columns = new QHBoxLayout(this);
    columns->setSpacing(0);
    columns->addWidget(m_formScroller);
    columns->addWidget(makeFaintDivider(Qt::Vertical, PreferencesStyle::editorDividerStrength, this));
    columns->addWidget(m_preview, 1);
}
