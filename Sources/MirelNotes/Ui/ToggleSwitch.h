#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

// A two-state switch: a rounded track with a knob that sits right when on.
// Qt Widgets has none; this is a checkable button, so it takes keyboard focus
// (Space toggles it) and reports the user's changes through `clicked(bool)`.
//
// Two looks share it. The plain switch stands alone in a settings row: a
// 32 × 18 track in the palette's colours, outlined, with a focus ring. The
// titled switch draws its title at its left and a 30 × 16 track in colours
// given by its maker, as a plug-in page draws in its theme's colours.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    // The titled switch's colours: the track when on, and the title's (the
    // off track is the title's colour, faint).
    struct Colors {
        QColor on;
        QColor text;
    };

    explicit ToggleSwitch(const QString& accessibleName = {}, QWidget* parent = nullptr);
    ToggleSwitch(const QString& title, Colors colors, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF trackRect() const;
    QColor trackColor() const;
    void paintFocusRing(QPainter& painter, const QRectF& track) const;

    std::optional<Colors> m_colors; // set for the titled switch
};
