#pragma once

#include <QFrame>
#include <QPointer>

// A pop-over below a control: a pop-up window that closes on a click outside
// it and cannot be torn off. It deletes itself once closed and says so, so
// its control can clear its "shown" state. A press on the control itself only
// closes it: replaying that press would open the pop-over again at once.
class PopoverPanel : public QFrame {
    Q_OBJECT

public:
    // The content is set afterwards, so it is built inside the panel's palette.
    explicit PopoverPanel(QWidget& anchor);

    QWidget* content() const { return m_content; }
    void setContent(QWidget* content);
    // Shows the pop-over centred below the anchor, kept on the anchor's screen.
    void popUp();

signals:
    void dismissed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
    QWidget* m_content = nullptr;
};
