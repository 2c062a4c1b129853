#pragma once

#include <QColor>
#include <QUrl>
#include <QWidget>

#include <optional>

class TabCloseButton;

// One tab of the tab bar: an optional icon, the title cut to fit with an
// ellipsis, and a close button shown while the tab is hovered or active (the
// home page has none). The title takes the button's place while it is hidden,
// and a tab cut below its preferred width keeps only a narrow padding. It reports what the user does (a click, a close, the
// start of a drag, a context-menu request); the bar decides what follows.
class TabItem : public QWidget {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 10;
    // The padding and spacing of a tab cut below its preferred width: the
    // room goes to the title.
    static constexpr int compactPadding = 4;
    static constexpr int compactSpacing = 2;
    static constexpr int verticalPadding = 4;
    static constexpr int spacing = 4;
    static constexpr int iconSide = 10; // the 9-px symbol's drawn box
    static constexpr int titlePixelSize = 11;
    static constexpr int accentBarHeight = 2;

    // What the tab shows; the bar computes it from the store and settings.
    struct Look {
        QString title;
        std::optional<QString> icon;
        bool isHome = false;
        bool active = false;
        bool dragged = false;
        bool dark = true;
        QColor accent;
        friend bool operator==(const Look&, const Look&) = default;
    };

    explicit TabItem(const QUrl& url, QWidget* parent = nullptr);

    const QUrl& url() const { return m_url; }
    void setLook(const Look& look);
    const Look& look() const { return m_look; }
    bool isHovering() const { return m_hovering; }
    TabCloseButton& closeButton() const { return *m_close; }
    // The title as drawn at the current width.
    QString shownTitle() const;
    QColor iconColor() const;
    // 11 px, semibold on the active tab.
    QFont titleFont() const;
    QColor backgroundColor() const;

    QSize sizeHint() const override;
    // The narrowest width that still shows the icon, an ellipsis and the button.
    int minimumWidthHint() const;

signals:
    void clicked(const QUrl& url);
    void closeRequested(const QUrl& url);
    void dragStarted(const QUrl& url);
    void menuRequested(const QUrl& url, const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QRect titleRect() const;
    int chromeWidth() const; // everything but the title
    int padding() const;
    int titleSpacing() const;
    bool showsCloseButton() const;
    void placeCloseButton();
    void updateCloseButton();

    QUrl m_url;
    Look m_look;
    bool m_hovering = false;
    std::optional<QPoint> m_pressAt; // a press that may still become a click
    TabCloseButton* m_close;
};
