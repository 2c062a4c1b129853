#include "MirelNotes/Editor/WrapModeRule.h"

namespace WrapModeRule {

bool hasLongRun(QStringView text, qsizetype limit)
{
    qsizetype run = 0;
    for (const QChar character : text) {
        run = character.isSpace() ? 0 : run + 1;
        if (run > limit)
            return true;
    }
    return false;
}

QTextOption::WrapMode modeFor(QStringView text)
{
    return hasLongRun(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

} // namespace WrapModeRule
