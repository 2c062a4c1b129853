#pragma once

#include <QColor>
#include <QWidget>

// The revision window's slider: a thin track with one dot per snapshot, the
// current one larger in the accent colour. A press or drag anywhere on it picks
// the snapshot under the pointer.
class RevisionTimeline : public QWidget {
    Q_OBJECT

public:
    // The dots' room beyond each end of the track, so the end dots are whole.
    static constexpr int endInset = 5;
    static constexpr int height = 14;

    explicit RevisionTimeline(QWidget* parent = nullptr);

    void setDots(int count, int current);
    void setColors(const QColor& accent, const QColor& secondary);
    int count() const { return m_count; }
    int current() const { return m_current; }
    // The track's width and the x of the dot `index`, in this widget.
    double trackWidth() const;
    double dotX(int index) const;

signals:
    void indexPicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pick(double x);

    int m_count = 0;
    int m_current = 0;
    QColor m_accent;
    QColor m_secondary;
};
