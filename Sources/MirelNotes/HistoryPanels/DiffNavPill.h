#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>

#include <optional>

class QPainterPath;

// The small capsule button that counts the changes above or below what is on
// screen ("3 above" with an up chevron) and jumps to the nearest one. The
// preview pane's pill also shows one coloured bar per kind of change and,
// with a single kind, takes that kind's colour as its tint.
class DiffNavPill : public QAbstractButton {
    Q_OBJECT

public:
    // The diff list's pill is evenly padded with a fainter outline; the
    // pane's leaves less room before its bars.
    enum class Look { diffList, previewPane };

    DiffNavPill(Look look, bool isAbove, QWidget* parent = nullptr);

    bool isAbove() const { return m_isAbove; }
    qint64 count() const { return m_count; }
    const QList<QColor>& bars() const { return m_bars; }
    std::optional<QColor> tint() const { return m_tint; }

    void setCount(qint64 count);
    void setBars(const QList<QColor>& bars);
    void setTint(std::optional<QColor> tint);
    void setDark(bool dark);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void paintShadow(QPainter& painter, const QPainterPath& shape);
    int leadingPad() const;
    int spacing() const;
    QFont labelFont() const;

    Look m_look;
    bool m_isAbove;
    qint64 m_count = 0;
    QList<QColor> m_bars;
    std::optional<QColor> m_tint;
    bool m_dark = true;
};
