#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <optional>

class QWidget;
class UserDefaults;

// Keeps a window's frame in the defaults it is given (the standard ones) under
// "NSWindow Frame " + name, as "x y w h" in Qt's coordinates, so the window
// opens where the user left it. It writes after the window stops moving or resizing and when the
// window hides; at creation it moves the window to the saved frame, but only
// when that frame still meets a screen.
class WindowFrameAutosave : public QObject {
    Q_OBJECT

public:
    static constexpr int writeDelayMs = 500;

    // The defaults outlive the window.
    WindowFrameAutosave(QWidget& window, const QString& name, UserDefaults& defaults);

    static QString key(const QString& name);
    // The saved text as a frame; none for anything but four integers with a positive size.
    static std::optional<QRect> parse(const QString& text);
    static QString format(const QRect& frame);

    // Writes the window's frame now.
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();

    QWidget& m_window;
    UserDefaults& m_defaults;
    const QString m_key;
    QTimer m_pending;
};
