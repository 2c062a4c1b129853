#pragma once

#include "MirelNotes/Editor/CaretPopups/PopupScreenPlacement.h"
#include "MirelNotesCore/Editing/PopupKeyRouting.h"

#include <QWidget>

#include <functional>

class PopupListModel;
class PopupRowDelegate;
class QListView;

// A floating list next to the caret (slash commands, emoji, callout types).
// It never takes the keyboard: a stays-on-top tool window that accepts no
// focus and shows without activating, so the editor keeps the keys and moves
// the highlight through the model; a click on a row still reaches it.
// Without a compositor nothing is transparent, so the panel is opaque and
// rounded by a mask, without a shadow.
class CaretPopupPanel : public QWidget {
    Q_OBJECT

public:
    // The screens' frames, the primary first; tests put monitors here.
    std::function<QList<QRectF>()> screens = PopupScreenPlacement::currentScreens;

    CaretPopups::PopupList kind() const { return m_kind; }
    PopupListModel& model() const { return *m_model; }
    QListView& listView() const { return *m_list; }
    qsizetype count() const;
    // Up and Down: the highlight one row up or down, stopping at the ends.
    void moveHighlight(CaretPopups::PopupKeyAction move);

protected:
    CaretPopupPanel(CaretPopups::PopupList kind, PopupListModel* model, PopupRowDelegate* delegate,
                    QSize initialSize, QWidget* parent);

    // After the model is refilled: placed beside the anchor (a screen
    // rectangle, y downwards) on the screen that holds it, and shown on top.
    void present(const QRectF& anchor);
    // After an update's refill: hidden when empty, else the left edge, width
    // and top edge stay and the height follows the count.
    void refresh();
    void setScrollsToHighlight(bool scrolls) { m_scrollsToHighlight = scrolls; }
    // A click on a row: the panel hides itself first, then the member
    // reports the row's entry.
    virtual void rowClicked(int row) = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followHighlight();

    CaretPopups::PopupList m_kind;
    PopupListModel* m_model;
    QListView* m_list;
    bool m_scrollsToHighlight = true;
};
