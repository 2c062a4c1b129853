/*
 * Holds the fixed catalogue of callout types and narrows it by a typed prefix. Each accessor gives
 * a reference to one constant entry. all() copies those entries into a list whose order is the
 * order of the pop-up, and filter() walks that list, so its matches come out in the same order. A
 * new type must also be added to the list in all(), or neither function will give it.
 */
#include "CalloutType.h"

// Function-local statics: built once on first use, safely from any thread.

const CalloutType& CalloutType::note()
{
    static const CalloutType type{QStringLiteral("NOTE"), QStringLiteral("pencil.circle.fill"),
                                  QStringLiteral("Information, facts")};
    return type;
}

const CalloutType& CalloutType::tip()
{
    static const CalloutType type{QStringLiteral("TIP"), QStringLiteral("lightbulb.fill"),
                                  QStringLiteral("Hints and tips")};
    return type;
}

const CalloutType& CalloutType::success()
{
    static const CalloutType type{QStringLiteral("SUCCESS"), QStringLiteral("checkmark.circle.fill"),
                                  QStringLiteral("Positive outcomes")};
    return type;
}

const CalloutType& CalloutType::warning()
{
    static const CalloutType type{QStringLiteral("WARNING"),
                                  QStringLiteral("exclamationmark.triangle.fill"),
                                  QStringLiteral("Cautions")};
    return type;
}

const CalloutType& CalloutType::danger()
{
    static const CalloutType type{QStringLiteral("DANGER"), QStringLiteral("xmark.circle.fill"),
                                  QStringLiteral("Critical warnings")};
    return type;
}

const CalloutType& CalloutType::example()
{
    static const CalloutType type{QStringLiteral("EXAMPLE"), QStringLiteral("list.bullet"),
                                  QStringLiteral("Examples")};
    return type;
}

const CalloutType& CalloutType::quote()
{
    static const CalloutType type{QStringLiteral("QUOTE"), QStringLiteral("quote.bubble.fill"),
                                  QStringLiteral("Quotes and citations")};
    return type;
}

const CalloutType& CalloutType::abstract()
{
    static const CalloutType type{QStringLiteral("ABSTRACT"), QStringLiteral("doc.text.fill"),
                                  QStringLiteral("Summaries")};
    return type;
}

const CalloutType& CalloutType::question()
{
    static const CalloutType type{QStringLiteral("QUESTION"),
                                  QStringLiteral("questionmark.circle.fill"),
                                  QStringLiteral("FAQs, help")};
    return type;
}

const QList<CalloutType>& CalloutType::all()
{
    // The first call builds any entry not yet built; no accessor calls back into all(), so the
    // initialisation cannot recurse.
    static const QList<CalloutType> types{note(),    tip(),   success(),  warning(), danger(),
                                          example(), quote(), abstract(), question()};
    return types;
}

QList<CalloutType> CalloutType::filter(const QString& query)
{
    // The returned copy shares the static list's data, so an empty query builds no new list.
    if (query.isEmpty())
        return all();
    // The names are plain ASCII, so a prefix in UTF-16 units is a prefix in
    // user-perceived characters too.
    const QString upper = query.toUpper();
    QList<CalloutType> matches;
    // The comparison is case-sensitive and relies on every name being upper case. The query "qu"
    // becomes "QU" and gives QUOTE, then QUESTION; " tip" gives an empty list because its leading
    // space is kept.
    for (const CalloutType& type : all()) {
        if (type.name.startsWith(upper))
            matches.append(type);
    }
    return matches;
}
