/*
 * Turns a note's path, text and stored values into the few numbers and strings a preview window
 * needs; each function works from its arguments alone.
 */
#include "NotePreviewWindowMath.h"

#include "MirelNotesCore/Navigator/DiffNavigation.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace NotePreviewWindowMath {

qint64 autosaveNumber(const QString& path)
{
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return qFromBigEndian<qint64>(digest.constData());
}

QString autosaveName(const QString& path)
{
    return QStringLiteral("NotePreviewWindow-") + QString::number(autosaveNumber(path));
}

QString windowTitle(const QString& path)
{
    const QFileInfo info(path);
    // "plan.v2.md" gives "plan.v2"; ".env" has an empty base, so its whole name is used.
    const QString base = info.completeBaseName();
    return base.isEmpty() ? info.fileName() : base;
}

std::optional<qsizetype> lineScrollOffset(const QString& text, qint64 line)
{
    if (line < 1)
        return std::nullopt;
    return DiffNavigation::lineStartOffset(text, line);
}

double sidebarWidth(const QVariant& stored)
{
    const int type = stored.typeId();
    if (type != QMetaType::Double && type != QMetaType::LongLong)
        return sidebarDefault;
    const double value = stored.toDouble();
    return std::isnan(value) ? sidebarDefault : std::clamp(value, sidebarMinimum, sidebarMaximum);
}

} // namespace NotePreviewWindowMath
