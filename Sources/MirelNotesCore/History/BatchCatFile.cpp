#include "BatchCatFile.h"

#include "CatFileProtocol.h"
#include "StrictUtf8.h"

#include "MirelNotesCore/Platform/AppLogger.h"

namespace {

const QString gitCategory = QStringLiteral("git");

} // namespace

BatchCatFile::BatchCatFile(std::chrono::milliseconds timeout)
    : readTimeout(timeout)
{
}

void BatchCatFile::ensureRunning(const QString& gitPath, const QString& storageURL,
                                 const QMap<QString, QString>& env)
{
    if (proc && proc->isRunning())
        return;
    buf.clear();
    std::shared_ptr<ChildProcess> started = ChildProcess::start(
        {gitPath, {QStringLiteral("cat-file"), QStringLiteral("--batch")}, storageURL, env});
    if (!started)
        return;
    proc = std::move(started);
    AppLogger::log(QStringLiteral("cat-file process started (pid %1)").arg(proc->pid()),
                   gitCategory, LogEntry::Level::info);
}

BatchCatFile::Result BatchCatFile::read(const QString& objectRef)
{
    using CatFileProtocol::Header;
    if (!proc || !proc->isRunning())
        return {std::nullopt, QStringLiteral("process not running")};
    if (!objectRef.isValidUtf16()) // a lone surrogate has no UTF-8 form
        return {std::nullopt, QStringLiteral("encoding error")};
    if (!CatFileProtocol::isSendable(objectRef))
        return {std::nullopt, QStringLiteral("missing")};
    const QByteArray request = objectRef.toUtf8() + '\n';
    const QDeadlineTimer deadline(readTimeout);
    if (!proc->write(request, deadline))
        return fail(QStringLiteral("write error"));
    const std::optional<QString> header = readLine(deadline);
    if (!header)
        return fail(QStringLiteral("header timeout"));
    const Header parsed = CatFileProtocol::parseHeader(*header, objectRef);
    switch (parsed.kind) {
    case Header::Kind::missing:
        return {std::nullopt, QStringLiteral("missing")};
    case Header::Kind::bad:
        return fail(QStringLiteral("bad header: ") + *header);
    case Header::Kind::unparseable:
        return fail(QStringLiteral("unparseable header: ") + *header);
    case Header::Kind::object:
        break;
    }
    const std::optional<QByteArray> body = readBytes(parsed.size + 1, deadline);
    if (!body)
        return fail(QStringLiteral("content timeout (%1b)").arg(parsed.size));
    return {decodeStrictUtf8(QByteArrayView(*body).first(parsed.size)), QStringLiteral("%1b").arg(parsed.size)};
}

std::optional<QString> BatchCatFile::readLine(QDeadlineTimer deadline)
{
    while (!deadline.hasExpired()) {
        if (std::optional<QByteArray> line = CatFileProtocol::takeLine(buf))
            return decodeStrictUtf8(*line);
        if (!pump(deadline))
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QByteArray> BatchCatFile::readBytes(qint64 count, QDeadlineTimer deadline)
{
    for (;;) {
        if (std::optional<QByteArray> bytes = CatFileProtocol::takeBytes(buf, count))
            return bytes;
        if (deadline.hasExpired() || !pump(deadline))
            return std::nullopt;
    }
}

bool BatchCatFile::pump(QDeadlineTimer deadline)
{
    // The wait is bounded by the request's deadline, so a living child that stays
    // silent cannot hold the caller (a view's thread) past it. Once the output
    // has ended no answer can arrive, and the read ends at once.
    if (!proc)
        return false;
    const ChildProcess::ReadStatus status = proc->read(buf, deadline);
    return status == ChildProcess::ReadStatus::data || status == ChildProcess::ReadStatus::timedOut;
}

void BatchCatFile::terminate()
{
    AppLogger::log(QStringLiteral("cat-file process terminated"), gitCategory, LogEntry::Level::warning);
    if (proc) {
        proc->closeInput();
        proc->terminate();
    }
    proc.reset();
    buf.clear();
}

BatchCatFile::Result BatchCatFile::fail(const QString& note)
{
    terminate();
    return {std::nullopt, note};
}
