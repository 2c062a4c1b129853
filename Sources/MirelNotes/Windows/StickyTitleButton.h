#pragma once

#include "MirelNotes/Ui/HoverSymbolButton.h"

// One of a sticky note's title-bar buttons: a 14 x 14 symbol, half strong
// until the pointer is over it. No text, help text or shortcut.
class StickyTitleButton : public HoverSymbolButton {
    Q_OBJECT

public:
    StickyTitleButton(const QString& icon, QWidget* parent = nullptr);

    void setDark(bool dark);

protected:
    QColor tint(bool hovering) const override;

private:
    bool m_dark = false;
};
