#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QWebEnginePage;

// Checks, each time a plug-in page has loaded, that what every page gets at
// its start is there: `window.mirel` in the page's world, the network seal in
// every frame its scripts reach, and the link gestures and the bridge's
// courier in the application's world. The engine puts these scripts into a
// page's frames itself and says nothing when it does not: a page whose
// process was ended came back, in its old page, without them. A page found
// without any of them is told as `missing`, once per load.
class PluginPageLoadCheck : public QObject {
    Q_OBJECT
public:
    // `sealExpected`: whether the page was given the network seal (only
    // tests leave it out).
    PluginPageLoadCheck(QWebEnginePage& page, bool sealExpected, QObject* parent = nullptr);

    // True in the application's world when the gestures and the courier are there.
    static QString applicationWorldProbe();
    // True in the page's world when `window.mirel` is there and, with
    // `sealExpected`, every frame reachable from the top is sealed.
    static QString pageWorldProbe(bool sealExpected);

Q_SIGNALS:
    // The load that just finished lacks `what`.
    void missing(const QString& what);

private:
    void check(bool ok);
    void checkPageWorld();

    QWebEnginePage& m_page;
    bool m_sealExpected;
    // Answers can arrive while the engine tears the page down.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
