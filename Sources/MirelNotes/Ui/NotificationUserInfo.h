#pragma once

#include <QPointF>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The keys that travel in a notification's user info, and readers that take a
// value only when it was stored with the expected type: a missing key or a value
// of another type gives nothing, never a converted guess.
namespace NotificationUserInfo {

inline const QString index = QStringLiteral("index");
inline const QString groupIndex = QStringLiteral("groupIndex");
inline const QString deltaX = QStringLiteral("deltaX");
inline const QString deltaY = QStringLiteral("deltaY");
inline const QString deltaW = QStringLiteral("deltaW");
inline const QString deltaH = QStringLiteral("deltaH");
inline const QString url = QStringLiteral("url");
inline const QString fileURL = QStringLiteral("fileURL");
inline const QString releasePoint = QStringLiteral("releasePoint");
inline const QString ms = QStringLiteral("ms");

std::optional<int> intValue(const QVariantMap& userInfo, const QString& key);
std::optional<double> doubleValue(const QVariantMap& userInfo, const QString& key);
std::optional<QUrl> urlValue(const QVariantMap& userInfo, const QString& key);
std::optional<QPointF> pointValue(const QVariantMap& userInfo, const QString& key);

} // namespace NotificationUserInfo
