/*
 * Draws the model's selected note with two nested stacks: the outer one switches between the
 * placeholder and the note pane, the inner one between the spinner and an editor. A change of
 * selection drops the old editor, fills the header and then runs the content step, which also runs
 * by itself when the model's preview text changes. Both steps read the model afresh, so the pane
 * keeps no copy of the selection.
 */
#include "RecentPreviewPane.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/BuiltinPages/Recent/RecentPageModel.h"
#include "MirelNotes/BuiltinPages/Recent/RecentRowText.h"

#include "MirelNotes/Editor/EditorPaneOptions.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Ui/BusySpinner.h"
#include "MirelNotes/Ui/Divider.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(QWidget* parent, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // names come from files
    label->setFont(ShadeStyle::font(pixelSize, weight));
    return label;
}

} // namespace

RecentPreviewPane::RecentPreviewPane(RecentPageModel& model, AppState& appState, const TextViewServices& textViews,
                                     QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_appState(appState)
    , m_textViews(textViews)
    , m_stack(new QStackedLayout(this))
{
    // Built here, not in the list above: the builders set members declared after these.
    m_placeholder = buildPlaceholder();
    // Creates m_open, m_body and m_spinner, so it has to run before the connection to m_open and
    // before the first selectionChanged().
    m_notePane = buildNotePane();
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_stack->addWidget(m_placeholder);
    m_stack->addWidget(m_notePane);
    connect(&m_model, &RecentPageModel::selectedItemChanged, this, &RecentPreviewPane::selectionChanged);
    connect(&m_model, &RecentPageModel::previewContentChanged, this, &RecentPreviewPane::contentChanged);
    connect(m_open, &QPushButton::clicked, &m_model, &RecentPageModel::openSelection);
    // A note selected before this pane existed sends no signal to it, so the first state is
    // fetched here.
    selectionChanged();
}

EditorOptions RecentPreviewPane::editorOptions(const AppPreferences& prefs, int groupIndex)
{
    EditorOptions options = EditorPaneOptions::make(prefs, {.appReadOnly = true}, groupIndex);
    // Not the shade's own editor: find, replace and dropped images never aim here.
    options.isShadeEditor = false;
    options.autoContinueLists = false;
    options.autoContinueCheckboxLists = false;
    options.autoContinueCheckboxes = false;
    options.autoContinueBlockquotes = false;
    options.parentCheckboxTracking = false;
    options.tableAutoFormat = TableAutoFormat::never;
    // Reports no collision for any title, whatever other notes exist.
    options.checkTitleCollision = [](const QString&) { return false; };
    // The list keeps the keys: Up and Down move the selection, not a caret in here.
    options.takesFocusWhenShown = false;
    return options;
}

bool RecentPreviewPane::showsPlaceholder() const
{
    return m_stack->currentWidget() == m_placeholder;
}

bool RecentPreviewPane::showsSpinner() const
{
    // The spinner sits centred in a box, and that box is the stack's page, hence the comparison
    // with its parent. The placeholder test is needed too: with nothing selected the inner stack
    // rests on the spinner page, though it is not on screen.
    return !showsPlaceholder() && m_body->currentWidget() == m_spinner->parentWidget();
}

QWidget* RecentPreviewPane::buildPlaceholder()
{
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    column->setSpacing(6);
    // This stretch and the one after the text share the spare height, which keeps the icon and
    // text in the middle.
    column->addStretch();
    auto* icon = new QLabel(pane);
    QColor secondary = palette().color(QPalette::PlaceholderText);
    QColor faint = secondary;
    faint.setAlphaF(0.3);
    icon->setPixmap(SymbolIcons::icon(QStringLiteral("doc.text"), faint).pixmap(24, 24));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* text = plainLabel(pane, 11);
    text->setText(QStringLiteral("Select a note to preview"));
    text->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch();
    return pane;
}

// Stacks the header row, a divider and the body. The body gets only its spinner page here, which
// therefore has index 0; contentChanged() relies on that number, so no page may be put in front of
// it.
QWidget* RecentPreviewPane::buildNotePane()
{
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 8, 12, 8);
    header->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_name = plainLabel(pane, 12, QFont::DemiBold);
    m_path = plainLabel(pane, 10);
    m_path->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(m_name);
    texts->addWidget(m_path);
    header->addLayout(texts, 1);
    m_open = new QPushButton(QStringLiteral("Open"), pane);
    m_open->setDefault(true);
    m_open->setFocusPolicy(Qt::NoFocus);
    header->addWidget(m_open);
    column->addLayout(header);
    column->addWidget(makeDivider(Qt::Horizontal, pane));
    auto* body = new QWidget(pane);
    m_body = new QStackedLayout(body);
    auto* spinnerBox = new QWidget(body);
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    m_spinner = new BusySpinner(spinnerBox);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_body->addWidget(spinnerBox);
    column->addWidget(body, 1);
    return pane;
}

void RecentPreviewPane::selectionChanged()
{
    const std::optional<RecentItem>& item = m_model.selectedItem();
    // The editor belongs to the former selection and goes even when another note follows.
    // deleteLater() lets an event still being handled inside it finish, and the pointer is cleared
    // at once because contentChanged() tests it.
    if (m_editor) {
        m_body->removeWidget(m_editor);
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    if (!item) {
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    m_name->setText(RecentRowText::displayName(item->name));
    m_path->setText(RecentRowText::treePath(*item, m_model.prefs().fileTrees()));
    m_stack->setCurrentWidget(m_notePane);
    // Settles the body for the new note: the spinner while the model has no text, or an editor
    // straight away if it already has one.
    contentChanged();
}

void RecentPreviewPane::contentChanged()
{
    const std::optional<RecentItem>& item = m_model.selectedItem();
    const std::optional<QString>& content = m_model.previewContent();
    // Missing content and empty content differ: an empty string is a value, so an empty note gets
    // an empty editor and not an endless spinner.
    if (!item || !content) {
        m_body->setCurrentIndex(0);
        return;
    }
    // Text can change without a change of selection. Removing the earlier editor first keeps the
    // stack at two pages at most, the spinner and one editor.
    if (m_editor) {
        m_body->removeWidget(m_editor);
        m_editor->deleteLater();
    }
    // A new editor per note; its edits are never connected to anything.
    m_editor = new MarkdownEditorView(m_appState, m_textViews, *content, editorOptions(m_model.prefs(), item->groupIndex));
    m_editor->setImageIndex(m_model.store().imageIndex());
    m_editor->setDocumentURL(item->url);
    // Adding it to the layout makes the editor a child of the body widget, which owns it from then
    // on.
    m_body->addWidget(m_editor);
    m_body->setCurrentWidget(m_editor);
}
