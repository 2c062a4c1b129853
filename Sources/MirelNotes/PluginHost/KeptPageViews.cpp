#include "KeptPageViews.h"

QWidget* KeptPageViews::obtain(const QString& key, const Maker& make)
{
    m_views.removeIf([](const auto& entry) { return entry.value().isNull(); });
    if (QWidget* kept = m_views.value(key))
        return kept;
    QWidget* made = make().release();
    if (made)
        m_views.insert(key, made);
    return made;
}
