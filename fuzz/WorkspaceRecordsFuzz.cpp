// JSON text from the settings file into the record readers. Every input must
// either fail cleanly or give a record that writes and reads back unchanged.
#include "MirelNotesCore/Settings/FileTreeConfig.h"
#include "MirelNotesCore/Settings/KeyBinding.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

template <typename Record>
void checkRoundTrip(const QJsonObject& object)
{
    const RecordJsonResult<Record> first = Record::fromJson(object);
    if (!first.value) {
        if (first.error.isEmpty())
            std::abort(); // a failure must say why
        return;
    }
    const RecordJsonResult<Record> second = Record::fromJson(first.value->toJson());
    if (!second.value || !(*second.value == *first.value))
        std::abort();
}

void readAll(const QJsonObject& object)
{
    checkRoundTrip<FileTreeConfig>(object);
    checkRoundTrip<WorkspaceConfig>(object);
    checkRoundTrip<KeyBinding>(object);
}

// Unusable stored slugs are logged as warnings; keep the run's output readable.
void silenceLog(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool silenced = (qInstallMessageHandler(silenceLog), true);
    (void)silenced;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (document.isObject())
        readAll(document.object());
    for (const QJsonValue& element : document.array()) {
        if (element.isObject())
            readAll(element.toObject());
    }
    return 0;
}
