#include "FileTreeConfig.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QCryptographicHash>

namespace {

const QString idKey = QStringLiteral("id");
const QString rootPathKey = QStringLiteral("rootPath");
const QString labelKey = QStringLiteral("label");
const QString slugKey = QStringLiteral("slug");
const QString autoTrackKey = QStringLiteral("autoTrackNewFiles");
const QString isActiveKey = QStringLiteral("isActive");

// The first `count` bytes of the SHA-256 of the path's UTF-8 bytes, big-endian.
quint64 pathHashPrefix(const QString& rootPath, int count)
{
    const QByteArray digest = QCryptographicHash::hash(rootPath.toUtf8(), QCryptographicHash::Sha256);
    quint64 number = 0;
    for (int i = 0; i < count; ++i)
        number = (number << 8) | static_cast<quint8>(digest.at(i));
    return number;
}

QString base36(quint64 number, int width)
{
    return QString::number(number, 36).rightJustified(width, u'0');
}

// Lower-cased, every run of characters other than a-z and 0-9 turned into one
// "-", and no "-" at either end. There is no Unicode normalisation: a precomposed
// accented letter is a separator, a decomposed one leaves its base letter. A plain
// scan rather than a regular expression, so text with broken UTF-16 is treated
// the same way instead of failing to match.
QString slugNamePart(const QString& displayName)
{
    QString part;
    bool separatorPending = false;
    for (const QChar ch : displayName.toLower()) {
        const char16_t c = ch.unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            if (separatorPending && !part.isEmpty())
                part.append(u'-');
            separatorPending = false;
            part.append(ch);
        } else {
            separatorPending = true;
        }
    }
    return part;
}

QString withNamePart(const QString& digits, const QString& displayName)
{
    const QString name = slugNamePart(displayName);
    return name.isEmpty() ? digits : digits + u'-' + name;
}

// The slug becomes a folder name of the history store, which creates and deletes
// that folder; anything but one plain path component would address the store
// itself or a folder outside it.
QString storedOrStableSlug(const std::optional<QString>& stored, const FileTreeConfig& tree)
{
    const QString stable = FileTreeConfig::makeStableSlug(tree.rootPath, tree.displayName());
    if (!stored)
        return stable;
    if (PathGuard::isPlainName(*stored))
        return *stored;
    AppLogger::log(QStringLiteral("File tree %1 has an unusable slug \"%2\"; using \"%3\"")
                       .arg(tree.rootPath, *stored, stable),
                   QStringLiteral("fileIO"), LogEntry::Level::warning);
    return stable;
}

} // namespace

FileTreeConfig FileTreeConfig::make(const QUuid& id, const QString& rootPath, const std::optional<QString>& label,
                                    bool autoTrackNewFiles, bool isActive, qint64 secondsSinceEpoch)
{
    FileTreeConfig tree{id, rootPath, label, QString(), autoTrackNewFiles, isActive};
    tree.regenerateSlug(secondsSinceEpoch);
    return tree;
}

QString FileTreeConfig::makeSlug(const QString& rootPath, const QString& displayName, qint64 secondsSinceEpoch)
{
    const QString digits = QString::number(secondsSinceEpoch, 36) + shortRootFingerprint(rootPath);
    return withNamePart(digits, displayName);
}

QString FileTreeConfig::makeStableSlug(const QString& rootPath, const QString& displayName)
{
    return withNamePart(stableRootFingerprint(rootPath), displayName);
}

QString FileTreeConfig::shortRootFingerprint(const QString& rootPath)
{
    return base36(pathHashPrefix(rootPath, 2), 4);
}

QString FileTreeConfig::stableRootFingerprint(const QString& rootPath)
{
    return base36(pathHashPrefix(rootPath, 4), 7);
}

QString FileTreeConfig::displayName() const
{
    if (label)
        return *label;
    // The last component of the path; trailing slashes name no component, and the
    // root folder is called "/".
    qsizetype end = rootPath.size();
    while (end > 0 && rootPath.at(end - 1) == u'/')
        --end;
    if (end == 0)
        return rootPath.isEmpty() ? QString() : QStringLiteral("/");
    const qsizetype start = rootPath.lastIndexOf(u'/', end - 1) + 1;
    return rootPath.mid(start, end - start);
}

void FileTreeConfig::regenerateSlug(qint64 secondsSinceEpoch)
{
    slug = makeSlug(rootPath, displayName(), secondsSinceEpoch);
}

RecordJsonResult<FileTreeConfig> FileTreeConfig::fromJson(const QJsonObject& object)
{
    RecordJsonReader reader(object);
    FileTreeConfig tree;
    tree.id = reader.requiredUuid(idKey);
    tree.rootPath = reader.requiredString(rootPathKey);
    tree.label = reader.optionalString(labelKey);
    const std::optional<QString> storedSlug = reader.optionalString(slugKey);
    tree.autoTrackNewFiles = reader.flag(autoTrackKey, false);
    tree.isActive = reader.flag(isActiveKey, true);
    RecordJsonResult<FileTreeConfig> result = reader.result(tree);
    if (result.value)
        result.value->slug = storedOrStableSlug(storedSlug, *result.value);
    return result;
}

QJsonObject FileTreeConfig::toJson() const
{
    QJsonObject object{
        {idKey, recordJsonUuid(id)},
        {rootPathKey, rootPath},
        {slugKey, slug},
        {autoTrackKey, autoTrackNewFiles},
        {isActiveKey, isActive},
    };
    if (label)
        object.insert(labelKey, *label);
    return object;
}

size_t qHash(const FileTreeConfig& tree, size_t seed)
{
    return qHashMulti(seed, tree.id, tree.rootPath, tree.label.has_value(), tree.label.value_or(QString()),
                      tree.slug, tree.autoTrackNewFiles, tree.isActive);
}
