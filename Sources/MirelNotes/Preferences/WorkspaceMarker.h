#pragma once

#include <QColor>
#include <QWidget>

// The mark at the start of a workspace's row, 10 points square, in the
// workspace's colour: a filled circle when it is bound to a folder, the
// "nosign" symbol when it is not; fainter while the workspace is hidden.
class WorkspaceMarker : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 10;

    explicit WorkspaceMarker(QWidget* parent = nullptr);

    void setLook(const QColor& color, bool hasFolder, bool visible);
    bool hasFolder() const { return m_hasFolder; }
    double opacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    bool m_hasFolder = false;
    bool m_visible = true;
};
