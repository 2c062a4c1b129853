#pragma once

#include "SaveCycle.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>

// What a sticky note's file binding shares between its files: the save
// cycle's log categories and numbers, and fixed texts.
namespace FileContentBindingSupport {

using SaveCycle::conflictCategory;
using SaveCycle::fileIOCategory;
using SaveCycle::savesCategory;
using SaveCycle::settleDelay;
inline const QString notLocalReason = QStringLiteral("it is not a local file");

// A number no other binding's save job carries. Any thread.
quint64 nextGeneration();

} // namespace FileContentBindingSupport
