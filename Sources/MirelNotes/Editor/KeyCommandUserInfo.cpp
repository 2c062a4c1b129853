/*
 * Picks out of a key dispatch just the fields its command uses, so a tab index never travels with
 * a resize.
 */
#include "KeyCommandUserInfo.h"

#include "MirelNotes/Ui/NotificationUserInfo.h"

QVariantMap keyCommandUserInfo(const EditorKeyDispatch& dispatch)
{
    switch (dispatch.command) {
    case EditorKeyCommand::switchToTabByIndex:
        // The explicit type fixes what the variant holds, whatever number type the field has.
        return {{NotificationUserInfo::index, QVariant::fromValue<int>(dispatch.index)}};
    case EditorKeyCommand::switchToTabGroup:
        return {{NotificationUserInfo::groupIndex, QVariant::fromValue<int>(dispatch.groupIndex)}};
    case EditorKeyCommand::resizeShade:
        return {{NotificationUserInfo::deltaW, QVariant::fromValue<double>(dispatch.deltaW)},
                {NotificationUserInfo::deltaH, QVariant::fromValue<double>(dispatch.deltaH)}};
    default:
        return {};
    }
}
