#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QSplitter;

// The list and the preview side by side or stacked, with a 5-px divider. The
// first pane is placed at the bound size at the first layout wider than 8 px
// and keeps that size when the whole pane is resized, clamped so the second
// keeps 200 px and the first 150. A user drag is committed once, a moment
// after the divider stops. An orientation change builds a fresh splitter.
class NavigatorSplitPane : public QWidget {
    Q_OBJECT

public:
    NavigatorSplitPane(QWidget* first, QWidget* second, bool isHorizontal, double firstPaneSize,
                       QWidget* parent = nullptr);

    bool isHorizontal() const { return m_isHorizontal; }
    void setHorizontal(bool horizontal);
    double firstPaneSize() const { return m_firstPaneSize; }
    // An outside change: the divider moves when it differs by more than 2 px.
    void setFirstPaneSize(double size);
    // The first pane's width (side by side) or height (stacked), as shown.
    int shownFirstSize() const;
    QSplitter& splitter() const { return *m_splitter; }
    void setCommitDelay(std::chrono::milliseconds delay) { m_commit.setInterval(delay); }

    static constexpr int handleWidth = 5;

Q_SIGNALS:
    // A drag ended at this size; the bound size already holds it.
    void dragCommitted(double size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSplitter();
    int total() const;
    int clampedTarget(double wanted) const;
    void moveDivider(int position);
    void containerResized();
    void commitDrag();

    QPointer<QWidget> m_first;
    QPointer<QWidget> m_second;
    bool m_isHorizontal;
    double m_firstPaneSize;
    QSplitter* m_splitter = nullptr;
    bool m_didApplyInitial = false;
    bool m_isDragging = false;
    QTimer m_commit;
};
