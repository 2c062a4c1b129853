#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// Views of a plug-in page that live on while the page around them is built
// anew for a new result or theme: a web page keeps its loaded document and
// its script state instead of loading again. A view is known by its node's
// position and what it shows; one the new page no longer asks for goes with
// the old page.
class KeptPageViews {
public:
    using Maker = std::function<std::unique_ptr<QWidget>()>;

    // The view kept under `key`, or a new one from `make` kept from now on;
    // none when `make` gives none. The caller places it in its new page
    // before the old page goes.
    QWidget* obtain(const QString& key, const Maker& make);

private:
    QHash<QString, QPointer<QWidget>> m_views;
};
