/*
 * Asks the user whether an address may be opened, and shows that address in a form that cannot
 * disguise itself. The address is turned into escaped text once, at construction, and kept beside
 * the untouched QUrl. The text box then switches between a shortened and a whole copy of that
 * text. The answer leaves through the dialog's accept or reject. Showing the dialog starts the
 * delay that enables the accepting button, and a watch on the application's focus window brings
 * activation back from the blocked parent window.
 */
#include "PluginLinkQuestion.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Characters that move, hide or join others instead of showing themselves,
// and blanks, which hide where they stand (at an address's end) and what they are.
bool isWrittenOut(char32_t code)
{
    // Direction overrides such as U+202E and zero-width characters such as U+200B are both
    // Other_Format, so the categories catch them without a list of code points.
    switch (QChar::category(code)) {
    case QChar::Separator_Space:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return code == U'\\';
    }
}

QString writtenOut(char32_t code)
{
    // A space is sent encoded: shown so, as the address is.
    if (code == U' ')
        return QStringLiteral("%20");
    if (code == U'\\')
        return QStringLiteral("\\\\");
    return QStringLiteral("\\u{%1}").arg(QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
}

// Where a cut at `at` keeps a character whole.
qsizetype wholeCharacterCut(const QString& text, qsizetype at)
{
    // A low surrogate at the cut means its high half lies just before, so the cut moves back one
    // unit and the pair stays together on the right-hand side.
    return at > 0 && at < text.size() && text.at(at).isLowSurrogate() ? at - 1 : at;
}

} // namespace

PluginLinkQuestion::PluginLinkQuestion(const QString& pluginName, const QUrl& url, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , m_url(url)
    , m_whole(addressText(url))
    , m_address(new QPlainTextEdit(this))
    , m_open(new QPushButton(QStringLiteral("&Open"), this))
{
    setObjectName(QStringLiteral("pluginLinkQuestion"));
    setWindowTitle(QStringLiteral("Open Link"));
    setWindowModality(Qt::WindowModal);
    // Closing deletes the dialog, accept and reject included, so a caller must not use its pointer
    // after the answer.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* intro = new QLabel(
        QStringLiteral("The plug-in \"%1\" asks to open this address outside Mirel Notes:").arg(pluginName), this);
    // The plug-in chooses its own name; as plain text, markup in it is shown literally.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    m_address->setObjectName(QStringLiteral("pluginLinkAddress"));
    m_address->setReadOnly(true);
    m_address->setWordWrapMode(QTextOption::WrapAnywhere);
    m_address->setMinimumWidth(460);
    m_address->setFixedHeight(m_address->fontMetrics().lineSpacing() * 6);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pluginLinkCancel"));
    m_open->setObjectName(QStringLiteral("pluginLinkOpen"));
    // Without auto-default, Return pressed while this button has the focus goes to the dialog's
    // default button, Cancel.
    m_open->setAutoDefault(false);
    m_open->setEnabled(false);
    cancel->setDefault(true);
    connect(m_open, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    // The two differ exactly when the address was cut, so a short address gets no toggle.
    if (shortAddressText(m_whole) != m_whole) {
        auto* whole = new QPushButton(QStringLiteral("Show Whole Address"), this);
        whole->setObjectName(QStringLiteral("pluginLinkWhole"));
        whole->setCheckable(true);
        whole->setAutoDefault(false);
        connect(whole, &QPushButton::toggled, this, &PluginLinkQuestion::showWhole);
        buttons->addWidget(whole);
    }
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_open);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_address);
    layout->addLayout(buttons);
    // The toggle signal reports changes only, so the first text has to be set by hand.
    showWhole(false);
    cancel->setFocus();
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &PluginLinkQuestion::keepFocus);
}

QString PluginLinkQuestion::addressText(const QUrl& url)
{
    // The display form can decode percent sequences into characters, so the escaping has to run on
    // its result.
    const QString shown = url.toDisplayString();
    QString text;
    text.reserve(shown.size());
    for (const char32_t code : shown.toUcs4()) {
        if (isWrittenOut(code))
            text += writtenOut(code);
        else
            text += QString::fromUcs4(&code, 1);
    }
    return text;
}

QString PluginLinkQuestion::shortAddressText(const QString& whole)
{
    if (whole.size() <= shownChars)
        return whole;
    // With 300 units, the head is the first 120 and the tail starts at 180, leaving out the middle
    // 60.
    const qsizetype head = wholeCharacterCut(whole, shownChars / 2);
    const qsizetype tail = wholeCharacterCut(whole, whole.size() - shownChars / 2);
    return whole.first(head) + QStringLiteral(" … ") + whole.sliced(tail);
}

void PluginLinkQuestion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The button is the timer's context object: if the dialog is gone before the delay ends, the
    // call is dropped.
    QTimer::singleShot(openDelayMs, m_open, [open = m_open] { open->setEnabled(true); });
}

// A click on the page's window while the question is still coming up makes
// the window manager focus that window, which takes no keys while the
// question is up: the user's Escape and Alt+O went nowhere. The question
// takes the focus back.
void PluginLinkQuestion::keepFocus(QWindow* focused)
{
    QWidget* blocked = parentWidget() ? parentWidget()->window() : nullptr;
    // A null focus window is ruled out first, since windowHandle() may be null too and the two
    // would compare equal. Activation waits for the event loop, after this focus change has been
    // handled.
    if (isVisible() && blocked && focused && focused == blocked->windowHandle())
        QTimer::singleShot(0, this, [this] { activateWindow(); });
}

void PluginLinkQuestion::showWhole(bool whole)
{
    m_address->setPlainText(whole ? m_whole : shortAddressText(m_whole));
}
