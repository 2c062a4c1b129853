#pragma once

#include <QHash>
#include <QObject>
#include <QUrl>

#include <functional>

// The bounce of the star buttons, kept per note by the list that draws them so
// that it survives repaints and rebuilt rows. A click grows the star to 1.3
// with an overshooting curve (standing in for a spring); 0.35 s after each click
// the star returns to its size at once. A second click inside that time keeps
// the star enlarged, and the first pending return ends it.
class StarBounces : public QObject {
    Q_OBJECT

public:
    static constexpr double bounceScale = 1.3;
    static constexpr int bounceMs = 350;

    // Runs `action` after `ms` milliseconds unless `context` is gone by then.
    using Scheduler = std::function<void(int ms, QObject* context, std::function<void()> action)>;
    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;

    explicit StarBounces(QObject* parent = nullptr);
    void setScheduler(Scheduler scheduler);
    void setClock(Clock clock);

    void start(const QUrl& url);
    bool isBouncing(const QUrl& url) const;
    // 1.0, or the grown size while the note's star bounces.
    double scale(const QUrl& url) const;
    // Whether some star is still growing, so its row needs further frames.
    bool isGrowing() const;

signals:
    void changed(const QUrl& url);

private:
    void end(const QUrl& url);

    Scheduler m_scheduler;
    Clock m_clock;
    QHash<QUrl, qint64> m_startedAt;
};
