#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread, so a
// polite kill, Ctrl+C and a closed terminal all end through the ordinary quit
// path. The handler only writes the signal number into a pipe (all a signal
// handler may safely do); a socket notifier reads it in the event loop.
// One instance at a time; its destruction restores the default handlers.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // False when the pipe could not be made: the signals then keep their defaults.
    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};
