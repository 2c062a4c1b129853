#pragma once

#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Hands out one copy of each equal text, shared by everyone who asks: the
// index's records repeat the same front-matter keys and many of the same
// values (a status, a tag list) in thousands of notes, and each would
// otherwise hold its own. Notes made from one template often repeat whole
// dictionaries: an identical one (same spellings, same values to the bit)
// is shared whole. Lives for one walk, on one thread.
class SharedTexts {
public:
    QString shared(const QString& text);
    // The same dictionary, its keys and texts (nested ones too) shared.
    FrontMatter shared(const FrontMatter& frontMatter);
    FrontMatterValue shared(const FrontMatterValue& value);

private:
    FrontMatterValue sharedArray(const FrontMatterValue::Array& elements);
    FrontMatter sharedEntries(const FrontMatter& frontMatter);

    QSet<QString> m_texts;
    QHash<QStringList, FrontMatterValue> m_textLists; // arrays of texts alone, by their texts
    QHash<QByteArray, FrontMatter> m_dictionaries;   // by their exact form
};
