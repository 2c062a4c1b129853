#include "MirelNotes/Preview/StructureScan.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace StructureScan {

void start(QObject* context, const QString& text, Done done)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([guard, text, done = std::move(done)] {
        DocumentStructure structure = DocumentStructure::scan(text);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, text, done, structure = std::move(structure)]() mutable {
                if (guard)
                    done(text, std::move(structure));
            },
            Qt::QueuedConnection);
    });
}

bool fits(const DocumentStructure& structure, QStringView text)
{
    const std::vector<qsizetype>& starts = structure.lineStarts;
    if (starts.empty() || starts.front() != 0)
        return false;
    for (size_t i = 1; i < starts.size(); ++i) {
        const qsizetype start = starts[i];
        if (start <= starts[i - 1] || start >= text.size())
            return false;
        const QChar before = text[start - 1];
        if ((before != u'\n' && before != u'\r') || (before == u'\r' && text[start] == u'\n'))
            return false;
    }
    return true;
}

} // namespace StructureScan
