#pragma once

#include <QList>
#include <QString>

// One entry of the callout-type pop-up that the editor shows after "> [!".
// The catalogue only suggests types; a marker may hold any word.
struct CalloutType {
    QString name;        // the upper-case word between "[!" and "]"
    QString icon;        // symbol name; the GUI maps it to a bundled icon
    QString description; // the short phrase shown beside the name

    bool operator==(const CalloutType&) const = default;

    static const CalloutType& note();
    static const CalloutType& tip();
    static const CalloutType& success();
    static const CalloutType& warning();
    static const CalloutType& danger();
    static const CalloutType& example();
    static const CalloutType& quote();
    static const CalloutType& abstract();
    static const CalloutType& question();

    // The nine types above, in pop-up order.
    static const QList<CalloutType>& all();

    // The types whose name starts with the query upper-cased (full case mapping,
    // so "ß" becomes "SS"); nothing is trimmed. An empty query gives all().
    static QList<CalloutType> filter(const QString& query);
};
