// Renders the bytes as a template against a fixed context: whatever the
// text, the render ends with text and without a crash.
#include "FuzzContext.h"

#include "MirelNotesCore/Database/TemplateEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    static const FrontMatter context = fuzzContext();
    const QDateTime fixed(QDate(2024, 3, 31), QTime(1, 59), Qt::UTC);
    TemplateEngine::render(text, context, [&] { return fixed; });
    TemplateEngine::evaluateCondition(text, context);
    return 0;
}
