#include "BuildInfoOverlay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMouseEvent>

namespace {

const QString separator = QStringLiteral("  \u00B7  ");

} // namespace

BuildInfoOverlay::BuildInfoOverlay(QWidget& host)
    : QLabel(&host)
    // argv[0] can be a bare name on Linux; the application's own path is absolute.
    , m_buildDate(buildTime(QCoreApplication::applicationFilePath(), QDateTime::currentDateTime()))
    , m_ticker(this)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(10);
    font.setWeight(QFont::Medium);
    setFont(font);
    setStyleSheet(QStringLiteral("QLabel { color: rgba(255, 255, 255, 191); background-color: rgba(0, 0, 0, 102);"
                                 " border-radius: 5px; padding: 3px 8px; }"));
    setText(labelText(m_buildDate, {}, QLocale::system()));
    m_ticker.setInterval(tickMs);
    connect(&m_ticker, &QTimer::timeout, this, &BuildInfoOverlay::refresh);
    host.installEventFilter(this);
    keepInCorner();
}

QDateTime BuildInfoOverlay::buildTime(const QString& executablePath, const QDateTime& fallback)
{
    const QFileInfo info(executablePath);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    return modified.isValid() ? modified : fallback;
}

QString BuildInfoOverlay::ageText(const QDateTime& date, const QDateTime& now)
{
    const qint64 seconds = date.msecsTo(now) / 1000;
    if (seconds <= 59)
        return QString::number(seconds) + QStringLiteral("s ago");
    if (seconds <= 3599)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    if (seconds <= 86399)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    return QString::number(seconds / 86400) + QStringLiteral("d ago");
}

QString BuildInfoOverlay::labelText(const QDateTime& build, const QString& age, const QLocale& locale)
{
    return QStringLiteral("build ") + locale.toString(build, QStringLiteral("HHmm")) + separator
        + locale.toString(build, QStringLiteral("MMM d  HH:mm")) + separator + age;
}

void BuildInfoOverlay::refresh()
{
    setText(labelText(m_buildDate, ageText(m_buildDate, QDateTime::currentDateTime()), QLocale::system()));
    keepInCorner();
}

void BuildInfoOverlay::keepInCorner()
{
    adjustSize();
    const QWidget* host = parentWidget();
    move(host->width() - width() - trailingMargin, host->height() - height() - bottomMargin);
}

bool BuildInfoOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        keepInCorner();
    return QLabel::eventFilter(watched, event);
}

void BuildInfoOverlay::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (m_dismissed) {
        hide();
        return;
    }
    refresh();
    m_ticker.start();
}

void BuildInfoOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_dismissed = true;
    m_ticker.stop();
    hide();
}
