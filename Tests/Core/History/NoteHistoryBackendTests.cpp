/*
 * Checks that a class overriding just the required operations of the back-end interface can be
 * created and used through a base pointer. The optional operations then fall back to defaults that
 * find nothing and stop nothing.
 */
#include "MirelNotesCore/History/NoteHistoryBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An implementation that provides only the required operations.
class MinimalBackend final : public NoteHistoryBackend {
public:
    QString displayName() const override { return QStringLiteral("Minimal"); }
    QString storageURL() const override { return QStringLiteral("/tmp/minimal"); }
    bool isAvailable() const override { return true; }
    void record(const QString&, const QString&) override { ++records; }
    QList<NoteRevision> revisions(const QString&) override { return {}; }
    std::optional<QString> content(const QString&, const NoteRevision&) override { return std::nullopt; }
    qint64 diskUsage() override { return 0; }
    std::optional<NoteHistoryResetError> reset() override { return std::nullopt; }

    int records = 0;
};

TEST(NoteHistoryBackend, DefaultsFindNoSeedAndTerminateNothing)
{
    const std::shared_ptr<NoteHistoryBackend> backend = std::make_shared<MinimalBackend>();

    EXPECT_EQ(backend->latestSeedContent("a.md", "S", "/v"), std::nullopt);
    backend->terminateLowPriorityProcess();
    backend->record("workspaces/S/a.md", "text");

    // The count shows that record still reached the override after the defaulted calls. The
    // downcast is valid because the pointer was made from a MinimalBackend a few lines up.
    EXPECT_EQ(static_cast<MinimalBackend&>(*backend).records, 1);
}

} // namespace
