#pragma once

#include "MirelNotes/Editor/EditorOptions.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class EditorTextView;
struct TextViewServices;
class UndoHandle;

// What only the creation of an editor applies.
struct EditorCreation {
    bool selectHeading = false;             // select a new note's "# " title
    std::optional<qsizetype> restoreCursor; // the caret to restore
    std::shared_ptr<UndoHandle> fileUndoManager;
    std::function<void()> onViewCreated;    // one turn after creation
};

// The editor as a host embeds it: one EditorTextView bound to a note's text.
// Every edit leaves through textEdited (the host writes it to the note store
// or the shared document); a text from outside comes in through
// setExternalText, which replaces only what changed and keeps the caret on its
// text. Caret moves restyle what they must: a move to another paragraph
// renders (its markers show), a move inside one re-applies the visible
// styling.
class MarkdownEditorView : public QWidget {
    Q_OBJECT

public:
    using Creation = EditorCreation;

    // The application's state: the raw mode the editor shows and where its
    // notices (a heavy or a folded note) appear as toasts; the services hold
    // the preferences it draws with and the loader of the note's pictures.
    MarkdownEditorView(AppState& appState, const TextViewServices& services, const QString& text, const EditorOptions& options,
                       Creation creation = {}, QWidget* parent = nullptr);
    ~MarkdownEditorView() override;

    EditorTextView* textView() const { return m_view; }
    QString text() const;

    // An update of the host's values: the options, then the renderer's inputs.
    void updateOptions(const EditorOptions& options);
    void setImageIndex(const QHash<QString, QUrl>& index);
    void setDocumentURL(const std::optional<QUrl>& url);
    // True while the text holds characters the view cannot keep verbatim, or
    // is too heavy to edit in place (HeavyNoteRule).
    bool isForcedReadOnly() const { return m_forcedReadOnly || m_heavyText.has_value(); }
    // True while the note is shown in its heavy form: unstyled, long lines
    // broken, cut at a bound.
    bool isShownHeavy() const { return m_heavyText.has_value(); }
    // Why the text is read-only for its own sake (heavy, or not verbatim), in
    // the words of the toast; empty when it is not. For hosts the toast may
    // not reach (a sticky note while the shade is closed).
    QString forcedReadOnlyNotice() const;

    // The caret left the first paragraph; told the selection's position.
    std::function<void(qsizetype)> onLeaveLine1;
    // Hooks of the gutter and the floating toolbars.
    std::function<void()> onGutterUpdate;
    std::function<void()> onCaretParagraphChanged;
    std::function<void()> onCaretMoved;
    std::function<void()> onScroll;

public slots:
    void setExternalText(const QString& text);

signals:
    void textEdited(const QString& text);
    void forcedReadOnlyNoticeChanged(const QString& notice);

private:
    void placeInitialCaret(const Creation& creation);
    void caretMoved();
    void paragraphChanged(bool onLine1, bool leftLine1);
    void applyEffectiveOptions();
    void checkVerbatim(const QString& text);
    void applyVerbatim(bool verbatim);
    // Loads text, in its heavy form when it is heavy.
    void loadNote(const QString& text);
    void announceForcedReadOnly(const QString& before);

    AppState& m_appState;
    EditorTextView* m_view = nullptr;
    EditorOptions m_options;
    bool m_forcedReadOnly = false;
    // The note's own text while the view shows its heavy form.
    std::optional<QString> m_heavyText;
    std::optional<ParagraphRange> m_lastFocusedPara;
    std::optional<qsizetype> m_lastCursorPos;
    QSet<QString> m_lastImageIndexKeys;
};
