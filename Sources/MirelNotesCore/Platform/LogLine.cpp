/*
 * Shortens texts to a character bound and applies that bound in front of the Qt message handler
 * already installed.
 */
#include "LogLine.h"

#include <QUrl>
#include <QtGlobal>

#include <algorithm>

namespace {

QtMessageHandler handlerBefore = nullptr;

void boundedHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    handlerBefore(type, context, LogLine::cut(text, LogLine::maxMessageChars));
}

} // namespace

namespace LogLine {

QString cut(QStringView text, qsizetype maxChars)
{
    if (text.size() <= maxChars)
        return text.toString();
    const QString tail = QStringLiteral("… [%1 characters]").arg(text.size());
    // The tail counts towards the bound: 5000 characters cut to 300 keep 281 plus a tail of 19.
    qsizetype kept = std::max<qsizetype>(maxChars - tail.size(), 0);
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.first(kept).toString() + tail;
}

QString address(const QUrl& url)
{
    return cut(url.toDisplayString(), maxAddressChars);
}

void boundEveryLine()
{
    // A second install would return boundedHandler as the previous handler, which would then call
    // itself endlessly.
    if (handlerBefore)
        return;
    handlerBefore = qInstallMessageHandler(boundedHandler);
}

} // namespace LogLine
