/*
 * Shows a board file as editable text and saves each edit through the database. The constructor
 * reads the file once; that text becomes m_lastText, the base each later write is compared with.
 * An edit goes from the text view to write(), which moves the base forward on success, keeps it on
 * a failure so the next edit can try again, and turns the editor read-only on any other outcome.
 * The outcome reaches the user through one message line, hidden while there is nothing to tell.
 */
#include "BoardSourceEditor.h"

#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/Ui/Divider.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

EditorOptions boardSourceOptions(bool readOnly)
{
    EditorOptions options;
    options.readOnly = readOnly;
    options.editorMargin = 20;
    options.editorVerticalInset = 24;
    options.headingScaleFactor = 1.0;
    options.gutterAccentColor = QApplication::palette().color(QPalette::WindowText);
    // Reports no collision for any title, so this check never objects to a heading typed in the
    // board's text.
    options.checkTitleCollision = [](const QString&) { return false; };
    return options;
}

} // namespace

BoardSourceEditor::BoardSourceEditor(MarkdownDB& db, AppState& appState, const TextViewServices& textViews, const QUrl& fileUrl,
                                     Theme theme,
                                     std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
    , m_appState(appState)
    , m_textViews(textViews)
    , m_url(fileUrl)
    , m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("boardSourceEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 4, 12, 4);
    auto* caption = new QLabel(QStringLiteral("Editing board source"));
    caption->setFont(ShadeStyle::font(10));
    caption->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(caption);
    row->addStretch(1);
    auto* doneButton = new QPushButton(QStringLiteral("Done"));
    doneButton->setObjectName(QStringLiteral("boardSourceDone"));
    doneButton->setFlat(true);
    doneButton->setFont(ShadeStyle::font(11, QFont::Medium));
    doneButton->setStyleSheet(QStringLiteral("QPushButton { color: palette(highlight); border: none; }"));
    connect(doneButton, &QPushButton::clicked, this, &BoardSourceEditor::done);
    row->addWidget(doneButton);
    column->addWidget(header);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("boardSourceMessage"));
    // Messages carry a file name or a failure reason; as plain text, characters such as < in them
    // are shown and not read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setContentsMargins(12, 4, 12, 4);
    m_message->setFont(ShadeStyle::font(11));
    m_message->setStyleSheet(QStringLiteral("color: %1").arg(
        PluginPalette::css(PluginPalette::color(theme, SemanticToken::warning))));
    m_message->hide();
    column->addWidget(m_message);
    column->addWidget(makeDivider(Qt::Horizontal));

    const NoteFileReadResult read = NoteFileCodec::read(m_url.toLocalFile());
    // A failed read leaves an empty text and m_writable false, so write() returns early and that
    // empty text can't replace the file.
    m_writable = read.note.has_value();
    m_lastText = read.note ? read.note->text : QString();
    m_editor = new MarkdownEditorView(m_appState, m_textViews, m_lastText, boardSourceOptions(!m_writable));
    m_editor->setObjectName(QStringLiteral("boardSourceText"));
    m_editor->setDocumentURL(m_url);
    column->addWidget(m_editor, 1);
    if (!m_writable)
        tell(QStringLiteral("\"%1\" could not be read (%2); it is shown read-only and nothing is written.")
                 .arg(QFileInfo(m_url.toLocalFile()).fileName(), NoteFileCodec::failureDescription(read)));
    // Connected last, once m_writable and m_lastText hold the result of the read, because write()
    // depends on both.
    connect(m_editor, &MarkdownEditorView::textEdited, this, &BoardSourceEditor::write);
}

QString BoardSourceEditor::message() const
{
    // isHidden() asks whether the label itself was hidden, so a message is also given while the
    // window is not on screen.
    return m_message->isHidden() ? QString() : m_message->text();
}

void BoardSourceEditor::tell(const QString& text)
{
    m_message->setText(text);
    m_message->show();
}

void BoardSourceEditor::write(const QString& text)
{
    // The second test lets done() call this freely: a text that the last edit already saved is not
    // written twice.
    if (!m_writable || text == m_lastText)
        return;
    const MarkdownTextWriteResult written = m_db.replaceText(m_url, m_lastText, text, MarkdownDB::Reindex::no);
    if (written.result.isDone()) {
        // The base must be what the file now holds: the text handed back when there is one,
        // otherwise the text just sent. It is set before the editor is refreshed, so the same text
        // coming back as an edit would end at the comparison above.
        m_lastText = written.text.value_or(text);
        if (written.merged)
            m_editor->setExternalText(m_lastText);
        m_message->hide();
        return;
    }
    // m_lastText and m_writable stay as they were, so the next edit is tried against the same
    // base.
    if (written.result.status == MarkdownWriteResult::Status::failed) {
        tell(QStringLiteral("Not saved: %1. The next change tries again.").arg(written.result.reason));
        return;
    }
    // Another program changed the same lines: nothing more is written over them.
    m_writable = false;
    // Built by the same function as at the start, so only the read-only flag differs and the
    // layout stays put.
    m_editor->updateOptions(boardSourceOptions(true));
    tell(QStringLiteral("Not saved: %1. Leave the source view to read the file again.").arg(written.result.reason));
}

void BoardSourceEditor::done()
{
    write(m_editor->text());
    if (m_onDone)
        m_onDone();
}
