#pragma once

#include <QPointer>
#include <QWidget>

// The pane's layered area: a base (the editor or the placeholder) filling
// it, and the find bar floating 16 px from the right and 8 px from the top,
// kept above the base.
class EditorPaneLayers : public QWidget {
    Q_OBJECT

public:
    explicit EditorPaneLayers(QWidget* parent = nullptr);

    void setBase(QWidget* base);
    void setFindBar(QWidget* findBar);
    // Places every layer again (after one changed its size).
    void arrange();

    static constexpr int findBarRightInset = 16;
    static constexpr int findBarTopInset = 8;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_base;
    QPointer<QWidget> m_findBar;
};
