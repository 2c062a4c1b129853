#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

// The retry of a failed save of a note, for every holder that saves one (the
// note store's session, a sticky note's binding): the first retry comes after
// the first delay, each later one after twice as long as the one before, up
// to the longest, for as long as the holder asks. A save that goes through
// resets it. GUI thread.
class SaveRetry : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultFirstDelay{2000};
    static constexpr std::chrono::milliseconds defaultLongestDelay{60000};

    explicit SaveRetry(QObject* parent = nullptr);

    void setDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest);
    // Starts the wait for the next retry unless one runs already.
    void schedule();
    // Stops any wait; the next failure waits the first delay again.
    void reset();
    // The wait of the retry scheduled now; none without one.
    std::optional<std::chrono::milliseconds> delay() const;

signals:
    void due();

private:
    QTimer m_timer;
    std::chrono::milliseconds m_first = defaultFirstDelay;
    std::chrono::milliseconds m_longest = defaultLongestDelay;
    std::chrono::milliseconds m_next = defaultFirstDelay;
};
