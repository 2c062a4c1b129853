#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

// The one-line previews under the notes in the sidebar: the first line of a
// note's beginning that is neither blank, a heading nor a "---" rule, cut to 80
// characters. A preview is read once and kept until its note changes; the note
// store drops entries when it edits, renames or deletes notes. GUI thread only.
class NotePreviews {
public:
    static constexpr qint64 readLimit = 500;   // bytes read from a note
    static constexpr qsizetype maxLength = 80; // user-perceived characters

    // The cached preview, else the note's preview read now and cached. Empty
    // when no line qualifies (cached) or when the file cannot be read or is no
    // UTF-8 (not cached, so the next request reads again).
    QString preview(const QUrl& note);
    void forget(const QUrl& note);
    // The item and every note beneath it, after the item was renamed, moved or
    // deleted: a note that later takes one of those paths is read anew.
    void forgetAtOrBeneath(const QUrl& item);
    void clear();

    // The preview of a note's first bytes; none when they are no UTF-8. When
    // the bytes fill the read limit, a multi-byte character cut by the limit is
    // left out rather than spoiling the whole text.
    static std::optional<QString> extract(QByteArrayView head);

private:
    QHash<QUrl, QString> m_cache;
};
