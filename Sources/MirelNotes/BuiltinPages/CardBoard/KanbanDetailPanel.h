#pragma once

#include "MirelNotes/BuiltinPages/CardBoard/CardEditorState.h"

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Settings/SemanticToken.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class MarkdownEditorView;
class QLabel;
class QToolButton;
class QVBoxLayout;
struct CardBoardContext;
struct EditorOptions;

// The card board's panel for one card: its title with a menu ("Open in Tab",
// "Extract Content to New File") and a close button, chips for its status and
// priority and its tags, and an editor over the whole file that saves half a
// second after typing pauses. Chip clicks and the extraction write through the
// database after the pending save, then reload the editor from the file, so
// neither the typing nor the write is lost.
class KanbanDetailPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 280;

    KanbanDetailPanel(const CardBoardContext& context, QHash<QString, SemanticToken> columnColors,
                      QWidget* parent = nullptr);

    // The card as it now stands in the index; another card's URL writes the
    // pending save of the one shown and loads the new one in a fresh editor.
    void showDocument(const MarkdownDocument& doc);
    // The panel goes: a pending save is written to the file it was loaded from.
    void release();

    CardEditorState& editorState() { return m_state; }
    MarkdownEditorView* editor() const { return m_editor; }

    void setStatus(const QString& status);
    void setPriority(qint64 priority);
    void extractToFile();
    void openInTab() const;
    // The constant options of the panel's editor.
    static EditorOptions editorOptions();

signals:
    void closeRequested();

private:
    QWidget* makeHeader();
    void showMetadata();
    QWidget* chipRow(const QString& label, const QList<QWidget*>& chips) const;
    QWidget* statusChip(const QString& column, bool current);
    QWidget* priorityChip(qint64 number, bool current);
    QWidget* tagChip(const QString& text) const;
    void rebuildEditor();
    void showContent(const QString& text);
    void showProblem(const QString& problem);
    // Writes the pending save, runs the write, reloads the editor.
    void writeThenReload(const std::function<void()>& write);
    std::optional<QUrl> writeExtractedNote(const QString& folder, const QString& title, const QString& text);

    const CardBoardContext& m_context;
    const QHash<QString, SemanticToken> m_columnColors;
    CardEditorState m_state;
    MarkdownDocument m_doc;
    bool m_replacingText = false;

    QLabel* m_title = nullptr;
    QWidget* m_metadata = nullptr;
    QVBoxLayout* m_metadataRows = nullptr;
    QLabel* m_problem = nullptr;
    QVBoxLayout* m_editorSlot = nullptr;
    MarkdownEditorView* m_editor = nullptr;
};
