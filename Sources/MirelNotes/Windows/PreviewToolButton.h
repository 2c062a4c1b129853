#pragma once

#include "MirelNotes/Ui/HoverSymbolButton.h"

// A toolbar button of the image preview: a 26 x 26 symbol that turns from the
// secondary to the primary text colour, over a faint rounded plate, while the
// pointer is over it. It never takes the keyboard focus, so the arrow keys
// stay with the preview's commands.
class PreviewToolButton : public HoverSymbolButton {
    Q_OBJECT

public:
    PreviewToolButton(const QString& icon, const QString& help, QWidget* parent = nullptr);

protected:
    QColor tint(bool hovering) const override;
};
