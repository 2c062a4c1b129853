#pragma once

#include <QObject>

// Follows the Alt key through the keys this
// application receives: the title bar's collapse button shows and does the
// snapping variant while Alt is held. Alt pressed while another program has
// the keyboard is not seen. It starts released; it does not ask the keyboard.
class ModifierKeyObserver : public QObject {
    Q_OBJECT

public:
    explicit ModifierKeyObserver(QObject* parent = nullptr);
    ~ModifierKeyObserver() override;

    bool optionHeld() const { return m_optionHeld; }

signals:
    void optionHeldChanged(bool held);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setOptionHeld(bool held);

    bool m_optionHeld = false;
};
