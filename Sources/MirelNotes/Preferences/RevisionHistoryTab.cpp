#include "RevisionHistoryTab.h"

#include "ByteCountText.h"
#include "PreferencesSection.h"
#include "PreferencesStyle.h"
#include "SwitchRow.h"

#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

RevisionHistoryTab::RevisionHistoryTab(const PreferencesContext& context, PreferencesDialogs dialogs, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_dialogs(std::move(dialogs))
{
    auto* column = new QVBoxLayout(this);
    auto* section = new PreferencesSection(QStringLiteral("Revision History"), this);
    section->add(new SwitchRow(QStringLiteral("Enable revision history"),
                               bindSetting(m_context.prefs, &AppPreferences::revisionHistoryEnabled,
                                           &AppPreferences::setRevisionHistoryEnabled,
                                           &AppPreferences::revisionHistoryEnabledChanged),
                               &section->panel()));
    section->addNote(QStringLiteral("Automatically saves snapshots of your notes. Browse and restore previous versions "
                                    "from the toolbar clock icon."));
    section->add(storageRow(&section->panel()));
    m_clear = new QPushButton(QStringLiteral("Clear All Revisions…"), &section->panel());
    QPalette red = m_clear->palette();
    red.setColor(QPalette::ButtonText, QColor::fromRgbF(1.0f, 0.27f, 0.23f));
    m_clear->setPalette(red);
    connect(m_clear, &QPushButton::clicked, this, &RevisionHistoryTab::confirmClear);
    auto* clearRow = new QWidget(&section->panel());
    auto* clearLayout = new QHBoxLayout(clearRow);
    clearLayout->setContentsMargins(0, 0, 0, 0);
    clearLayout->addWidget(m_clear);
    clearLayout->addStretch(1);
    section->add(clearRow);
    column->addWidget(section);
    column->addStretch(1);
}

QWidget* RevisionHistoryTab::storageRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Storage used"), row);
    title->setFont(PreferencesStyle::body());
    layout->addWidget(title);
    layout->addStretch(1);
    m_storageUsed = new QLabel(row);
    m_storageUsed->setFont(PreferencesStyle::body());
    PreferencesStyle::setTone(*m_storageUsed, PreferencesStyle::Tone::secondary);
    layout->addWidget(m_storageUsed);
    return row;
}

void RevisionHistoryTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        measure();
}

void RevisionHistoryTab::measure()
{
    m_storageUsed->setText(ByteCountText::fileSize(m_context.revisionStore.diskUsage()));
}

void RevisionHistoryTab::confirmClear()
{
    const FileTreeActions::Question question{
        QStringLiteral("Clear All Revisions?"),
        QStringLiteral("This will permanently delete all saved revision snapshots. This cannot be undone."),
        QStringLiteral("Clear All")};
    m_dialogs.confirmerFor(this)(question, [guard = QPointer<RevisionHistoryTab>(this)](bool confirmed) {
        if (confirmed && guard)
            guard->clear();
    });
}

void RevisionHistoryTab::clear()
{
    const std::optional<RevisionStoreError> error = m_context.revisionStore.clearAll();
    if (!error) {
        m_storageUsed->setText(ByteCountText::fileSize(0));
        return;
    }
    AppLogger::log(QStringLiteral("clearing the revisions failed: ") + error->description, QStringLiteral("revisions"),
                   LogEntry::Level::error);
    m_dialogs.showAlert(this, QStringLiteral("The revisions could not all be cleared"), error->description);
    measure();
}
