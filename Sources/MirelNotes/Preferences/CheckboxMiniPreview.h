#pragma once

#include "CheckboxMiniPreviewLook.h"

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QWidget>

class QPainter;

// A 14 × 14 drawing of one task checkbox in one style and state, as the
// checkbox picker shows it. It keeps nothing but what its cell gives it.
class CheckboxMiniPreview : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 14;

    CheckboxMiniPreview(CheckboxStyle style, bool checked, QWidget* parent = nullptr);

    void setLook(const CheckboxMiniPreviewLook& look);
    const CheckboxMiniPreviewLook& look() const { return m_look; }
    CheckboxStyle style() const { return m_style; }
    bool checked() const { return m_checked; }

    // Draws the preview into a canvas of `canvas` size at the painter's origin.
    static void paint(QPainter& painter, const QSizeF& canvas, CheckboxStyle style, bool checked,
                      const CheckboxMiniPreviewLook& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CheckboxStyle m_style;
    bool m_checked;
    CheckboxMiniPreviewLook m_look;
};
