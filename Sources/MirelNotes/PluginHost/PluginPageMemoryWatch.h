#pragma once

#include <QObject>
#include <QTimer>

#include <optional>

class QWebEnginePage;

// Bounds the memory of a plug-in page's render process. The engine's bound
// on the script heap leaves the document itself unbounded: a page that
// builds a million elements takes its process past gigabytes. Its process's
// own memory (anonymous pages: the DOM, the script heap, the layout; not the
// engine's shared libraries) is read a few times a second, in sight or not
// (a script that never yields grows a hidden page too: the freeze never
// reaches it), and past the cap the process is ended and `stopped` told,
// once.
class PluginPageMemoryWatch : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 defaultCapBytes = qint64(1024) * 1024 * 1024;
    // A page grows about a gigabyte a second at most (a million elements
    // built in one task): read often enough that it overshoots little.
    static constexpr int checkIntervalMs = 250;

    PluginPageMemoryWatch(QWebEnginePage& page, qint64 capBytes, QObject* parent = nullptr);

    qint64 capBytes() const { return m_capBytes; }

    // The anonymous memory a process holds, in bytes; none when it cannot
    // be read (the process has ended).
    static std::optional<qint64> anonymousBytes(qint64 pid);

Q_SIGNALS:
    // The page's process held `usedBytes`, past the cap, and was ended.
    void stopped(qint64 usedBytes);

private:
    void check();

    QWebEnginePage& m_page;
    qint64 m_capBytes;
    QTimer m_checks;
    qint64 m_endedPid = 0; // ended, yet the page may name it until the engine sees it gone
};
