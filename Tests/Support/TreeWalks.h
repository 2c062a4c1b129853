#pragma once

#include "MirelNotesCore/Notes/NoteStore.h"

#include <QTest>
#include <gtest/gtest.h>

namespace MirelTest {

// The store's start leaves the first walks of the vault and of the file trees
// to the thread pool: what reads their nodes (or the note opened once the vault
// is known) waits until they have all landed.
inline void waitForTreeWalks(const NoteStore& store)
{
    ASSERT_TRUE(QTest::qWaitFor([&store] { return !store.isWalkingTrees(); }, 10000))
        << "the first walks of the vault and the file trees did not land";
}

} // namespace MirelTest
