#pragma once

#include "MirelNotes/Ui/HoverSymbolButton.h"

// An icon button of the find bar: a symbol in a 22 × 22 square, brighter and
// on a faint rounded plate while the pointer is over it.
class FindBarButton : public HoverSymbolButton {
    Q_OBJECT

public:
    // `size`: the symbol's size in pixels.
    FindBarButton(const QString& icon, int size, QWidget* parent = nullptr);

    void setDark(bool dark);

protected:
    QColor tint(bool hovering) const override;

private:
    bool m_dark = true;
};
