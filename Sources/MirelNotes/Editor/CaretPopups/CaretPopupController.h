#pragma once

#include "MirelNotesCore/Editing/EditorKeyDispatch.h"
#include "MirelNotesCore/Editing/PopupTriggers.h"

#include <QDateTime>
#include <QObject>
#include <QRectF>

#include <functional>

class CalloutTypePanel;
class CaretPopupPanel;
class EditorTextView;
class EmojiPickerPanel;
class SlashCommandPanel;

// The editor's three caret pop-ups (slash commands, emoji, callout types):
// runs the triggers after each key the text took, acts on the open list's
// keys, and commits the chosen entry through the view's edit path (one undo
// step; a read-only view refuses it). Closing a list always clears its flag
// and hides its panel. The panels belong to the view, and a view that is
// hidden (its shade or sticky note closed) closes its lists, so no panel is
// left floating above other programs.
class CaretPopupController : public QObject {
    Q_OBJECT

public:
    explicit CaretPopupController(EditorTextView& view);
    ~CaretPopupController() override;

    // The slash commands' clock (date insertions); tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    const CaretPopups::OpenLists& openLists() const { return m_open; }
    SlashCommandPanel& slashPanel() const { return *m_slashPanel; }
    EmojiPickerPanel& emojiPanel() const { return *m_emojiPanel; }
    CalloutTypePanel& calloutTypePanel() const { return *m_calloutPanel; }

    // After a key or an input-method commit reached the text: with a list
    // open only its trigger runs, else all three in order.
    void runTriggersAfterKey();
    // Up, Down, Return (Tab on callout types) and Escape of an open list.
    void handleKey(const EditorKeyDispatch& dispatch);
    // The slash menu's shortcut: "/" at the caret and the whole table.
    void openSlashPanelFromShortcut();
    // The "emoji" command: the emoji list over the whole table at the caret.
    void openEmojiPalette();
    void close(CaretPopups::PopupList list);
    void closeAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The caret's rectangle on the screen (y downwards).
    QRectF anchorRect() const;
    void applySlash(const CaretPopups::SlashChange& change);
    void applyEmoji(const CaretPopups::EmojiChange& change);
    void applyCallout(const CaretPopups::CalloutChange& change);
    void commitSelected(CaretPopups::PopupList list);
    void commitSlashCommand(const SlashCommand& command);
    void commitEmoji(const QString& shortcode);
    void commitCalloutType(const CalloutType& type);
    CaretPopupPanel& panel(CaretPopups::PopupList list) const;

    EditorTextView& m_view;
    SlashCommandPanel* m_slashPanel;
    EmojiPickerPanel* m_emojiPanel;
    CalloutTypePanel* m_calloutPanel;
    CaretPopups::OpenLists m_open;
    bool m_emojiPaletteMode = false; // the whole table, inserted at the caret
};
