#include "AttachmentFolderField.h"

#include "PreferencesStyle.h"

#include "MirelNotes/Editor/Images/ImageAttachments.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QPalette>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int attachmentFieldWidth = 120;
// NAME_MAX: a longer component can never be a folder.
constexpr qsizetype maxComponentBytes = 255;
const QColor refusedTextColor(0xff, 0x5f, 0x57);

bool isAttachmentFolderComponent(const QString& component)
{
    if (component == QLatin1String("."))
        return true;
    return PathGuard::isPlainName(component) && component.toUtf8().size() <= maxComponentBytes;
}

} // namespace

AttachmentFolderField::AttachmentFolderField(ValueBinding<QString> folder, QWidget* parent)
    : QLineEdit(parent)
    , m_folder(std::move(folder))
{
    setFixedWidth(attachmentFieldWidth);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFont(PreferencesStyle::body());
    setPlaceholderText(QStringLiteral("img"));
    setAccessibleName(QStringLiteral("Attachment folder"));
    showValue();
    connect(this, &QLineEdit::textEdited, this, &AttachmentFolderField::edited);
    m_folder.onChange(this, [this] { showValue(); });
}

bool AttachmentFolderField::accepts(const QString& text)
{
    if (text.isEmpty())
        return true;
    // The editor trims blanks and reads "" as the default folder.
    const QString folder = ImageAttachments::folderName(text);
    if (folder.startsWith(QLatin1Char('/')))
        return false;
    const QStringList components = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return !components.isEmpty() && std::all_of(components.begin(), components.end(), isAttachmentFolderComponent);
}

// A stored value that the field would refuse (written by hand) is shown as
// it is and marked, without a write.
void AttachmentFolderField::showValue()
{
    const QString stored = m_folder.get();
    if (stored == text())
        return;
    setText(stored);
    showRefused(!accepts(stored));
}

void AttachmentFolderField::edited(const QString& text)
{
    const bool refused = !accepts(text);
    showRefused(refused);
    if (!refused && text != m_folder.get())
        m_folder.set(text);
}

void AttachmentFolderField::showRefused(bool refused)
{
    m_refused = refused;
    // Only the text turns red; the field keeps the window's own look.
    QPalette colors;
    if (refused)
        colors.setColor(QPalette::Text, refusedTextColor);
    setPalette(colors);
    setToolTip(refused ? QStringLiteral("The attachment folder must be a folder inside the note's folder: no "
                                        "absolute path and no \"..\".")
                       : QString());
}
