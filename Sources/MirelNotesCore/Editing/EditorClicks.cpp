#include "EditorClicks.h"

#include <algorithm>

namespace {

std::optional<CheckboxState> stateOf(QChar c)
{
    if (c == u'x' || c == u'X')
        return CheckboxState::checked;
    if (c == u'-')
        return CheckboxState::indeterminate;
    if (c == u' ')
        return CheckboxState::unchecked;
    return std::nullopt;
}

} // namespace

namespace EditorClicks {

std::optional<CheckboxHit> findCheckboxState(const QString& text, qsizetype runStart, qsizetype runEnd)
{
    const qsizetype from = std::max<qsizetype>(1, runStart);
    const qsizetype to = std::min(runEnd, text.size() - 1);
    for (qsizetype p = from; p < to; ++p) {
        if (text[p - 1] != u'[' || text[p + 1] != u']')
            continue;
        if (const auto state = stateOf(text[p]))
            return CheckboxHit{p, *state};
    }
    return std::nullopt;
}

QChar toggledStateCharacter(CheckboxState state)
{
    return state == CheckboxState::checked ? QChar(u' ') : QChar(u'x');
}

CheckboxState toggledState(CheckboxState state)
{
    return state == CheckboxState::checked ? CheckboxState::unchecked : CheckboxState::checked;
}

EditStep toggleCheckboxStep(const QString& text, const CheckboxHit& hit, TextSelection selection)
{
    return makeEditStep(text, {hit.position, 1, QString(toggledStateCharacter(hit.state))}, selection,
                        SelectionRule::alsoWhenRefused);
}

ImageList imageListForClick(const std::vector<std::optional<QUrl>>& drawnImageUrls, const QUrl& clicked)
{
    ImageList list;
    for (const std::optional<QUrl>& url : drawnImageUrls) {
        if (url && !list.urls.contains(*url))
            list.urls.append(*url);
    }
    if (list.urls.isEmpty())
        return {{clicked}, 0};
    list.currentIndex = std::max<qsizetype>(0, list.urls.indexOf(clicked));
    return list;
}

} // namespace EditorClicks
