/*
 * Lays out one row for a tree: a column of texts, the auto-track box and the repository line, with
 * a remove button beside it. The constructor copies the tree and path and fills the widgets once;
 * nothing here updates them later, so a changed tree needs a new row. The row connects no signals:
 * its owner reaches the buttons through the accessors and connects them. The helpers at the top
 * give the widgets their fonts and colours.
 */
#include "VaultTreeRow.h"

#include "PlainTextButton.h"

#include "MirelNotes/Ui/ElidedLabel.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QColor vaultGrey(double white, double alpha = 1)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

QColor vaultRed(double alpha)
{
    return QColor::fromRgbF(1.0f, 0.23f, 0.19f, float(alpha));
}

QFont vaultFont(int pixelSize, QFont::Weight weight = QFont::Normal, bool monospaced = false)
{
    // Monospaced text uses the system's fixed font, the rest the application's font; size and
    // weight are then set on either.
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

void vaultPaintText(QWidget& widget, const QColor& color)
{
    // Labels, buttons and other widgets take their text colour from different palette roles, so
    // all three are set and one helper serves every widget here. The other roles keep their
    // values.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

template <typename Label>
Label* vaultLabel(Label* label, const QFont& font, const QColor& color)
{
    // Returns the pointer with its own type, so a QCheckBox or an ElidedLabel can be created,
    // styled and assigned in one expression.
    label->setFont(font);
    vaultPaintText(*label, color);
    return label;
}

QToolButton* vaultSymbolButton(const QString& symbol, int size, const QColor& color, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(SymbolIcons::icon(symbol, color));
    button->setIconSize(QSize(size, size));
    button->setToolTip(tip);
    // An icon alone tells a screen reader nothing, so the tip doubles as the name. Without a tip
    // the symbol's name stands in.
    button->setAccessibleName(tip.isEmpty() ? symbol : tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

VaultTreeRow::VaultTreeRow(const FileTreeConfig& tree, const QString& repoPath, QWidget* parent)
    : QWidget(parent)
    , m_tree(tree)
    , m_repoPath(repoPath)
{
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = vaultLabel(new QLabel(tree.displayName(), this), vaultFont(12, QFont::Medium), vaultGrey(0.85));
    texts->addWidget(m_name);
    texts->addWidget(vaultLabel(ElidedLabel::path(tree.rootPath, this), vaultFont(10), vaultGrey(0.45)));
    m_slug = vaultLabel(new QLabel(QStringLiteral("slug: ") + tree.slug, this), vaultFont(9, QFont::Normal, true),
                        vaultGrey(0.35));
    // Lets the user select the slug with the mouse and copy it.
    m_slug->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(m_slug);
    m_autoTrack = vaultLabel(new QCheckBox(QStringLiteral("Auto-track new files"), this), vaultFont(11), vaultGrey(0.65));
    m_autoTrack->setChecked(tree.autoTrackNewFiles);
    texts->addWidget(m_autoTrack);
    // Also sets m_copy, m_terminal and m_reset, and reads m_repoPath, which the initializer list
    // has already filled.
    texts->addWidget(repositoryLine());

    m_remove = vaultSymbolButton(QStringLiteral("minus.circle"), 14, vaultRed(0.8), {}, this);
    // The button has no tip, so this replaces the symbol name it would otherwise be announced by.
    m_remove->setAccessibleName(QStringLiteral("Remove"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    // The texts take all the spare width, which holds the remove button at the right edge.
    row->addLayout(texts, 1);
    row->addWidget(m_remove, 0, Qt::AlignVCenter);
}

QWidget* VaultTreeRow::repositoryLine()
{
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(line);
    icon->setPixmap(SymbolIcons::icon(QStringLiteral("clock.arrow.circlepath"), vaultGrey(0.35)).pixmap(9, 9));
    row->addWidget(icon);
    // The stretch gives the path the spare width, so the three buttons keep their size at the end
    // of the line.
    row->addWidget(vaultLabel(ElidedLabel::path(m_repoPath, line), vaultFont(9, QFont::Normal, true), vaultGrey(0.35)),
                   1);
    m_copy = vaultSymbolButton(QStringLiteral("doc.on.doc"), 9, vaultGrey(0.4), QStringLiteral("Copy absolute repo path"), line);
    m_terminal = vaultSymbolButton(QStringLiteral("terminal"), 9, vaultGrey(0.4), QStringLiteral("Open Terminal here"), line);
    auto* reset = new PlainTextButton(QStringLiteral("Reset"), vaultFont(9), PreferencesStyle::Tone::primary, line);
    vaultPaintText(*reset, vaultRed(0.7));
    reset->setToolTip(QStringLiteral("Delete history repo and start fresh with a new slug"));
    // The member is a plain QAbstractButton, enough for the owner to connect to its click; the
    // local keeps the concrete type.
    m_reset = reset;
    row->addWidget(m_copy);
    row->addWidget(m_terminal);
    row->addWidget(m_reset);
    return line;
}
