#include "NotificationUserInfo.h"

namespace NotificationUserInfo {

namespace {

template<typename T>
std::optional<T> typedValue(const QVariantMap& userInfo, const QString& key)
{
    const auto found = userInfo.constFind(key);
    if (found == userInfo.constEnd() || found->metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return found->template value<T>();
}

} // namespace

std::optional<int> intValue(const QVariantMap& userInfo, const QString& key)
{
    return typedValue<int>(userInfo, key);
}

std::optional<double> doubleValue(const QVariantMap& userInfo, const QString& key)
{
    return typedValue<double>(userInfo, key);
}

std::optional<QUrl> urlValue(const QVariantMap& userInfo, const QString& key)
{
    return typedValue<QUrl>(userInfo, key);
}

std::optional<QPointF> pointValue(const QVariantMap& userInfo, const QString& key)
{
    return typedValue<QPointF>(userInfo, key);
}

} // namespace NotificationUserInfo
