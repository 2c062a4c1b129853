/*
 * Shows one card beside the board and lets it be changed by chips, by menu and in a text editor. A
 * card enters through showDocument, which refreshes title and chips on every call but loads the
 * text and makes a new editor only when the URL differs from the one m_state holds. Typing flows
 * from the editor into m_state, which saves it; text that m_state replaces flows back through
 * showContent. Changes made outside the editor flush m_state first, write through the database and
 * then reload. release() ends the work on a card and leaves the panel ready for the next one.
 */
#include "KanbanDetailPanel.h"

#include "MirelNotes/BuiltinPages/CardBoard/CardBoardContext.h"
#include "MirelNotes/BuiltinPages/CardBoard/CardNoteText.h"
#include "MirelNotes/BuiltinPages/Shared/PanelHeaderButtons.h"

#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/Ui/Hairline.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/NoteNaming.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The chips run from 0 up to and including this number, so 4 gives five chips.
constexpr qint64 detailPanelHighestPriority = 4;

QString detailCss(const QColor& color)
{
    return PluginPalette::css(color);
}

} // namespace

// The context is kept by reference and has to outlive the panel. The editor is not made here:
// until the first showDocument call m_editor is null and its slot is empty.
KanbanDetailPanel::KanbanDetailPanel(const CardBoardContext& context, QHash<QString, SemanticToken> columnColors,
                                     QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_columnColors(std::move(columnColors))
    , m_state(context.db)
{
    setObjectName(QStringLiteral("kanbanDetailPanel"));
    setFixedWidth(panelWidth);
    // A plain QWidget subclass does not draw a style sheet background without this attribute. The
    // selector below names the panel itself, so the tint is not inherited by the labels and chips
    // inside it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#kanbanDetailPanel { background: %1; }")
                      .arg(detailCss(m_context.color(SemanticToken::surface, 0.5))));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeHeader());
    stack->addWidget(new Hairline(m_context.color(SemanticToken::dividerToken)));
    m_metadata = new QWidget;
    m_metadataRows = new QVBoxLayout(m_metadata);
    m_metadataRows->setContentsMargins(12, 6, 12, 6);
    m_metadataRows->setSpacing(5);
    stack->addWidget(m_metadata);
    stack->addWidget(new Hairline(m_context.color(SemanticToken::dividerToken)));
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("kanbanDetailProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setFont(ShadeStyle::font(10));
    m_problem->setContentsMargins(12, 4, 12, 4);
    m_problem->setStyleSheet(QStringLiteral("color: %1").arg(detailCss(m_context.color(SemanticToken::danger))));
    m_problem->hide();
    stack->addWidget(m_problem);
    // The slot is the only stretched item, so the editor gets all the height that header, chips
    // and problem line leave over.
    m_editorSlot = new QVBoxLayout;
    m_editorSlot->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_editorSlot, 1);

    // These two connections last as long as the panel, while editors come and go, so showContent
    // has to cope with there being no editor.
    connect(&m_state, &CardEditorState::contentReplaced, this, &KanbanDetailPanel::showContent);
    connect(&m_state, &CardEditorState::problemChanged, this, &KanbanDetailPanel::showProblem);
}

// The options do not depend on the card shown. rebuildEditor takes a copy and changes only
// readOnly, according to whether the file was loaded.
EditorOptions KanbanDetailPanel::editorOptions()
{
    EditorOptions options;
    options.readOnly = false;
    options.forceRawMode = false;
    options.isSticky = false;
    options.imageResizeStep = 16;
    options.attachmentFolder = QStringLiteral("_img");
    options.multiImageDropMode = MultiImageDropMode::doubleLineBreak;
    options.animateGifs = true;
    options.editorMargin = 8;
    options.editorVerticalInset = 8;
    options.headingScaleFactor = 0.85;
    options.checkboxStyle = CheckboxStyle::roundedCheckmark;
    options.checkboxColorMode = CheckboxColorMode::bodyText;
    options.autoContinueLists = true;
    options.autoContinueCheckboxLists = true;
    options.autoContinueCheckboxes = true;
    options.autoContinueBlockquotes = true;
    options.parentCheckboxTracking = false;
    options.tableAutoFormat = TableAutoFormat::always;
    // Read from a default palette and not from the board's theme, since a static function has no
    // context to ask.
    options.gutterAccentColor = QPalette().color(QPalette::WindowText);
    return options;
}

QWidget* KanbanDetailPanel::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(6);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("kanbanDetailTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(ShadeStyle::font(13, QFont::Bold));
    m_title->setStyleSheet(QStringLiteral("color: %1").arg(detailCss(m_context.color(SemanticToken::foreground))));
    // A label otherwise asks for at least the width of its text; with this the title gives way and
    // the two buttons keep their room in the fixed width.
    m_title->setMinimumWidth(1);
    row->addWidget(m_title, 1);

    const QColor muted = m_context.color(SemanticToken::muted);
    QToolButton* menuButton = panelMenuButton(QStringLiteral("kanbanDetailMenu"), muted);
    menuButton->menu()->addAction(QStringLiteral("Open in Tab"), this, &KanbanDetailPanel::openInTab);
    menuButton->menu()->addAction(QStringLiteral("Extract Content to New File"), this, &KanbanDetailPanel::extractToFile);
    row->addWidget(menuButton);

    QToolButton* close = panelCloseButton(QStringLiteral("kanbanDetailClose"), muted);
    // The panel does not hide itself. Whoever owns it answers the signal by releasing it and
    // clearing the card's URL.
    connect(close, &QToolButton::clicked, this, &KanbanDetailPanel::closeRequested);
    row->addWidget(close);
    return header;
}

// The board calls this again for the same card after each refresh. That path stops after the title
// and the chips, so the editor, its cursor and text not yet saved are left alone.
void KanbanDetailPanel::showDocument(const MarkdownDocument& doc)
{
    // Compared with the URL in m_state and not with m_doc, because release() unloads m_state but
    // leaves m_doc as it was.
    const bool another = m_state.url() != doc.id;
    m_doc = doc;
    const QString title = CardNoteText::shownTitle(doc.title, doc.id.toLocalFile());
    // The title may take 280 - 80 = 200 pixels; the other 80 are for the margins, the gaps and the
    // two buttons.
    m_title->setText(QFontMetrics(m_title->font()).elidedText(title, Qt::ElideRight, panelWidth - 80));
    showMetadata();
    if (!another)
        return;
    // Has to come before load, while m_state still holds the previous card's URL and its pending
    // text.
    m_state.flush();
    m_state.load(doc.id);
    rebuildEditor();
}

// Closing a card can run this twice, once from the close button's handler and once when the board
// hides the panel. The second run finds m_editor null, and deleting null does nothing.
void KanbanDetailPanel::release()
{
    m_state.flush();
    m_state.unload(); // the next card shown loads afresh
    delete m_editor;
    m_editor = nullptr;
}

// Makes a new editor for each card instead of refilling the old one. Expects m_doc and m_state to
// be on the same card already, as the text comes from one and the URL from the other.
void KanbanDetailPanel::rebuildEditor()
{
    delete m_editor;
    EditorOptions options = editorOptions();
    // If the file could not be loaded there is no text of its own to edit, so typing is blocked
    // and cannot be saved over it.
    options.readOnly = !m_state.isLoaded();
    m_editor = new MarkdownEditorView(m_context.services.appState, m_context.services.textViews, m_state.content(),
                                      options);
    m_editor->setObjectName(QStringLiteral("kanbanDetailEditor"));
    m_editor->setDocumentURL(m_doc.id);
    // Connected after the editor has been built with its text, so that filling it does not count
    // as typing. The connection goes when the editor is deleted.
    connect(m_editor, &MarkdownEditorView::textEdited, this, [this](const QString& text) {
        if (!m_replacingText)
            m_state.setContent(text);
    });
    m_editorSlot->addWidget(m_editor);
    // The load ran before this editor existed, so the problem it may have left is fetched here as
    // well as through the signal.
    showProblem(m_state.problem());
}

void KanbanDetailPanel::showContent(const QString& text)
{
    if (!m_editor)
        return;
    // The flag covers only what the editor emits during setExternalText. An edit signal sent after
    // the call returned would be taken for typing and handed to m_state.
    m_replacingText = true; // the file's own text: nothing to save
    m_editor->setExternalText(text);
    m_replacingText = false;
}

void KanbanDetailPanel::showProblem(const QString& problem)
{
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
}

// Throws all rows away and builds them again from m_doc. The old chips are deleted at once, so
// this must not run inside a chip's own click; the board gets here from queued calls.
void KanbanDetailPanel::showMetadata()
{
    while (QLayoutItem* item = m_metadataRows->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so both have to go. The row widget
        // takes its label and chips with it.
        delete item->widget();
        delete item;
    }
    const FrontMatter& frontMatter = m_doc.frontMatter;
    // Without a text status there is no status row at all. A status that equals none of the
    // columns still gets the row, with no chip marked.
    if (const std::optional<QString> status = CardNoteText::stringField(frontMatter, QStringLiteral("status"))) {
        QList<QWidget*> chips;
        for (const QString& column : m_context.columns)
            chips.append(statusChip(column, column == *status));
        m_metadataRows->addWidget(chipRow(QStringLiteral("Status"), chips));
    }
    const std::optional<FrontMatterValue> priorityValue = frontMatter.value(QStringLiteral("priority"));
    const qint64 priority = CardNoteText::priority(frontMatter);
    QList<QWidget*> priorityChips;
    // A priority outside the range marks no chip: with 7, the chips 0 to 4 are all drawn plain.
    for (qint64 number = 0; number <= detailPanelHighestPriority; ++number)
        priorityChips.append(priorityChip(number, number == priority));
    m_metadataRows->addWidget(chipRow(QStringLiteral("Priority"), priorityChips));
    const QStringList tags = CardNoteText::tags(frontMatter);
    if (!tags.isEmpty()) {
        QList<QWidget*> chips;
        for (const QString& tag : tags)
            chips.append(tagChip(tag));
        m_metadataRows->addWidget(chipRow(QStringLiteral("Tags"), chips));
    }
}

// Takes over the chips: the layouts make them children of the row widget, so they are deleted
// together with it. The label's fixed width makes the chips of all rows start at the same place.
QWidget* KanbanDetailPanel::chipRow(const QString& label, const QList<QWidget*>& chips) const
{
    auto* rowWidget = new QWidget;
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* name = new QLabel(label);
    name->setFont(ShadeStyle::font(10));
    name->setFixedWidth(50);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    name->setStyleSheet(QStringLiteral("color: %1").arg(detailCss(m_context.color(SemanticToken::muted))));
    row->addWidget(name);
    auto* chipsRow = new QHBoxLayout;
    chipsRow->setSpacing(3);
    for (QWidget* chip : chips)
        chipsRow->addWidget(chip);
    row->addLayout(chipsRow);
    row->addStretch(1);
    return rowWidget;
}

// A column without a colour of its own falls back to muted. The chip of the current status can be
// clicked too and writes the same value again.
QWidget* KanbanDetailPanel::statusChip(const QString& column, bool current)
{
    const SemanticToken token = m_columnColors.value(column, SemanticToken::muted);
    auto* chip = new QPushButton(CardNoteText::capitalizedStatus(column));
    chip->setObjectName(QStringLiteral("kanbanStatusChip"));
    chip->setProperty("column", column);
    chip->setProperty("current", current);
    chip->setFlat(true);
    chip->setFont(ShadeStyle::font(9, current ? QFont::Bold : QFont::Normal));
    chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 3px; "
                                       "padding: 2px 5px; }")
                            .arg(detailCss(current ? m_context.color(token, 0.2) : QColor(Qt::transparent)),
                                 detailCss(m_context.color(current ? token : SemanticToken::muted))));
    connect(chip, &QPushButton::clicked, this, [this, column] { setStatus(column); });
    return chip;
}

QWidget* KanbanDetailPanel::priorityChip(qint64 number, bool current)
{
    auto* chip = new QPushButton(QString::number(number));
    chip->setObjectName(QStringLiteral("kanbanPriorityChip"));
    chip->setProperty("current", current);
    chip->setFlat(true);
    chip->setFixedSize(18, 18);
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(9);
    digits.setBold(current);
    chip->setFont(digits);
    chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 3px; "
                                       "padding: 0; }")
                            .arg(detailCss(current ? m_context.color(SemanticToken::accent, 0.2) : QColor(Qt::transparent)),
                                 detailCss(m_context.color(current ? SemanticToken::accent : SemanticToken::muted))));
    connect(chip, &QPushButton::clicked, this, [this, number] { setPriority(number); });
    return chip;
}

QWidget* KanbanDetailPanel::tagChip(const QString& text) const
{
    auto* chip = new QLabel(text);
    chip->setObjectName(QStringLiteral("kanbanTagChip"));
    // Tags are the note's own text, so one holding something like <b> is shown as typed and not
    // read as rich text.
    chip->setTextFormat(Qt::PlainText);
    chip->setFont(ShadeStyle::font(9));
    chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 3px; padding: 2px 4px;")
                            .arg(detailCss(m_context.color(SemanticToken::accent, 0.12)),
                                 detailCss(m_context.color(SemanticToken::accent))));
    return chip;
}

// Suppose a word has just been typed and a chip is clicked. The flush puts the word in the file,
// the write changes the field there, and the reload brings a text with both into the editor.
// Without the reload the editor would keep the old front matter, and its next save of the whole
// file would put the old value back.
void KanbanDetailPanel::writeThenReload(const std::function<void()>& write)
{
    m_state.flush();
    write();
    m_state.reload();
}

// Does not touch m_doc or the chips. The mark moves to the new chip when the database publishes
// the change and the board calls showDocument again.
void KanbanDetailPanel::setStatus(const QString& status)
{
    // A copy, so that the write and its message stay with this card even if m_doc is replaced
    // while the flush runs.
    const MarkdownDocument doc = m_doc;
    writeThenReload([this, doc, status] {
        m_context.check(m_context.db.updateField(doc.id, QStringLiteral("status"), FrontMatterValue::fromString(status)),
                        QStringLiteral("The status of \"%1\" was not changed").arg(doc.title));
    });
}

// Works as setStatus does, but stores a number. The range is not checked here; the chips only pass
// numbers they show.
void KanbanDetailPanel::setPriority(qint64 priority)
{
    const MarkdownDocument doc = m_doc;
    writeThenReload([this, doc, priority] {
        m_context.check(m_context.db.updateField(doc.id, QStringLiteral("priority"), FrontMatterValue::fromInt(priority)),
                        QStringLiteral("The priority of \"%1\" was not changed").arg(doc.title));
    });
}

void KanbanDetailPanel::openInTab() const
{
    m_context.openTab(m_doc.id);
}

// The new note is written before the card's body is replaced by a link, so a failure on the way
// leaves the card with its full text.
void KanbanDetailPanel::extractToFile()
{
    const QUrl card = m_doc.id;
    // The text typed in the last half second belongs to what is extracted.
    if (!m_state.flush() || m_state.url() != card) {
        m_context.tell(QStringLiteral("The content of \"%1\" was not extracted: its text could not be saved first")
                           .arg(m_doc.title));
        return;
    }
    // Uses the text as saved, without its front matter, so the card's fields stay out of the new
    // note.
    const QString body = MarkdownDocument::splitFrontMatter(m_state.savedText()).second;
    // The flush may have changed the title, so the index is asked first; m_doc serves only if the
    // card is not found there.
    const QString title = m_context.db.documents().value(card, m_doc).title;
    const std::optional<QUrl> note =
        writeExtractedNote(QFileInfo(card.toLocalFile()).path(), title, CardNoteText::extractedText(body));
    if (!note)
        return;
    // Taken from the file really created, whose name may differ from the title if that was in use.
    // Only the last suffix is dropped: "Plan 1.2.md" gives "Plan 1.2".
    const QString stem = QFileInfo(note->toLocalFile()).completeBaseName();
    // The result does not stop what follows: the note exists by now, so it is opened even if the
    // link could not be written.
    m_context.check(m_context.db.update(card, std::nullopt, CardNoteText::linkBody(title, stem)),
                    QStringLiteral("The card \"%1\" was not linked to its extracted note").arg(title));
    m_state.reload();
    m_context.openTab(*note);
}

// Returns the URL of the note created in the given folder, or nothing once the failure has been
// passed to check.
std::optional<QUrl> KanbanDetailPanel::writeExtractedNote(const QString& folder, const QString& title,
                                                          const QString& text)
{
    const QString stem = CardNoteText::extractedStem(title);
    const QString noteText = CardNoteText::extractedNote(title, text);
    const QString name = NoteNaming::freeName(folder, stem, QStringLiteral(".md"));
    MarkdownWriteResult result = m_context.db.create(QUrl::fromLocalFile(folder), name, {}, noteText);
    // The free name was taken between the look and the write: the next one, once.
    if (result.status == MarkdownWriteResult::Status::refused && NoteNaming::isTaken(folder + u'/' + name))
        result = m_context.db.create(QUrl::fromLocalFile(folder), NoteNaming::freeName(folder, stem, QStringLiteral(".md")),
                                     {}, noteText);
    // Judges the last attempt made, so a first refusal that the second try made good is not
    // reported.
    if (!m_context.check(result, QStringLiteral("The content of \"%1\" was not extracted").arg(title)))
        return std::nullopt;
    return result.url;
}
