#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QColor>

// A find match the view tints, with its tint.
struct FindTint {
    TextRange range;
    QColor color;
};
