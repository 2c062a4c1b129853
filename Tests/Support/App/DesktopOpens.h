#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <utility>

// Stands in for the desktop's opener for the schemes named, while it lives:
// every address this process hands to the desktop, itself or through the web
// engine, is kept here and starts no program.
class DesktopOpens : public QObject {
    Q_OBJECT
public:
    explicit DesktopOpens(QStringList schemes)
        : m_schemes(std::move(schemes))
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~DesktopOpens() override
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    DesktopOpens(const DesktopOpens&) = delete;
    DesktopOpens& operator=(const DesktopOpens&) = delete;

    const QList<QUrl>& urls() const { return m_urls; }
    void clear() { m_urls.clear(); }

public Q_SLOTS:
    void open(const QUrl& url) { m_urls.append(url); }

private:
    QStringList m_schemes;
    QList<QUrl> m_urls;
};
