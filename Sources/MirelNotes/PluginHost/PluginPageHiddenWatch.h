#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

class QWebEnginePage;

// Ends the process of a page out of sight that runs on. A hidden page is
// frozen (PluginWebPage), which stops its timers and tasks; but a script that
// never yields never takes the freeze, and went on using a whole core and
// gigabytes while the shade was hidden. While the page is hidden, the
// processor time its process used since is read a few times a second; past
// maxHiddenCpu the process is ended and `ended` told, once per hiding. A
// frozen page uses next to none.
class PluginPageHiddenWatch : public QObject {
    Q_OBJECT
public:
    // A page still finishing its task as it hides gets this much, which no
    // frozen page comes near.
    static constexpr std::chrono::milliseconds maxHiddenCpu{3000};
    static constexpr int checkIntervalMs = 500;

    explicit PluginPageHiddenWatch(QWebEnginePage& page, QObject* parent = nullptr);

    // The processor time a process used so far (user and system); none when
    // it cannot be read (the process has ended).
    static std::optional<std::chrono::milliseconds> cpuTime(qint64 pid);

Q_SIGNALS:
    // The hidden page's process used `used` since the page hid, and was ended.
    void ended(std::chrono::milliseconds used);

private:
    void follow(bool visible);
    void check();
    // Starts counting from the process the page has now.
    void restartCount();

    QWebEnginePage& m_page;
    QTimer m_checks;
    qint64 m_pid = 0;
    std::chrono::milliseconds m_cpuAtStart{0};
};
