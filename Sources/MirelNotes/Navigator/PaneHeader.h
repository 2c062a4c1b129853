#pragma once

#include <QColor>
#include <QUrl>
#include <QWidget>

#include <optional>

class PaneControls;
class QGridLayout;
class QLabel;

// The header of a preview pane: the note's name, its folder and the render
// timings on the left, the controls on the right. When both do not fit side
// by side the controls move under the title, right-aligned; the choice is
// made again whenever the width or what either side needs changes.
class PaneHeader : public QWidget {
    Q_OBJECT

public:
    explicit PaneHeader(QWidget* parent = nullptr);

    PaneControls& controls() const { return *m_controls; }
    // Name without extension and the folder's name, from the note's URL.
    void setNote(const QUrl& url);
    void setTiming(std::optional<double> wallMs, std::optional<double> renderMs);
    void setColors(const QColor& foreground, const QColor& dim);

    bool isWide() const { return m_wide; }
    QString title() const;
    QString folder() const;
    QString timing() const;

    // "· 42ms wall / 17ms render", each value cut toward zero; empty unless
    // both are known.
    static QString timingText(std::optional<double> wallMs, std::optional<double> renderMs);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool wide);
    int wideWidth() const;

    QLabel* m_title;
    QLabel* m_folder;
    QLabel* m_timing;
    QWidget* m_titleBlock;
    PaneControls* m_controls;
    QGridLayout* m_grid;
    bool m_wide = true;
};
