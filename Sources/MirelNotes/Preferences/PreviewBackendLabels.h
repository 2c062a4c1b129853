#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QString>

// The words the Editor tab shows for a preview back end: what each one does,
// in terms a user of this desktop knows. The stored values and the
// enumeration's own names stay as they are.
namespace PreviewBackendLabels {

QString name(PreviewBackend backend);
QString description(PreviewBackend backend);

} // namespace PreviewBackendLabels
