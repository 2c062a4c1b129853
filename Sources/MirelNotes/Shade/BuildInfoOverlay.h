#pragma once

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QTimer>

// A small dark label in its parent's bottom-right corner telling when the
// running build was made and how long ago: "build 1432  ·  Dec 12  14:32  ·  5m ago".
// The age refreshes every 10 seconds; a click hides the label for as long as it lives.
class BuildInfoOverlay : public QLabel {
    Q_OBJECT

public:
    static constexpr int tickMs = 10000;
    static constexpr int trailingMargin = 10;
    static constexpr int bottomMargin = 24;

    explicit BuildInfoOverlay(QWidget& host);

    // The modification time of the executable; `fallback` when it cannot be read.
    static QDateTime buildTime(const QString& executablePath, const QDateTime& fallback);
    // Whole seconds from `date` to `now`, truncated toward zero: "59s ago", "1m ago",
    // "23h ago", "1d ago"; a future date gives a negative count of seconds.
    static QString ageText(const QDateTime& date, const QDateTime& now);
    // "build HHmm  ·  MMM d  HH:mm  ·  <age>" in the date's own time zone.
    static QString labelText(const QDateTime& build, const QString& age, const QLocale& locale);

    QDateTime buildDate() const { return m_buildDate; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();
    void keepInCorner();

    QDateTime m_buildDate;
    QTimer m_ticker;
    bool m_dismissed = false;
};
