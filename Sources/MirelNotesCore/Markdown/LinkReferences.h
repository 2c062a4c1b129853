#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

// The link-reference definitions of a text: label to URL.
//
// Labels are matched as user-perceived text ignoring letter case: the key is
// the label lower-cased (full case mapping) and then NFC-normalised, so that a
// composed and a decomposed accent name the same reference. The block pass
// fills the map; the inline pass resolves reference links through it.
class LinkReferences {
public:
    static QString key(QStringView label);

    // A later definition of the same key replaces the earlier one.
    void insert(QStringView label, const QString& url);
    std::optional<QString> url(QStringView label) const;

    bool isEmpty() const { return m_urls.isEmpty(); }
    qsizetype size() const { return m_urls.size(); }

    friend bool operator==(const LinkReferences& a, const LinkReferences& b) { return a.m_urls == b.m_urls; }

private:
    std::optional<QString> urlOfKey(const QString& key) const;

    QHash<QString, QString> m_urls;
    qsizetype m_longestKey = 0;
};
