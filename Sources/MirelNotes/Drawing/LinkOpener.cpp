/*
 * Sorts a link by its scheme and then ignores it, opens it or asks first. The opener and the
 * question are passed in as functions, so the decision itself needs neither desktop nor dialog.
 * open follows the decision in full, while openAnswered skips the question and still drops what
 * decide ignores.
 */
#include "LinkOpener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// Affects only the question's wording, since decide already sends every local file to
// confirmation. The isFile test keeps out directories, which often carry the execute bit.
bool isProgramLike(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    return info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0
        || (info.isFile() && info.isExecutable());
}

bool askUser(const QString& question)
{
    // Cancel is the default button, so pressing Enter at once opens nothing.
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Open Link"), question,
                                 QMessageBox::Open | QMessageBox::Cancel, QMessageBox::Cancel)
        == QMessageBox::Open;
}

} // namespace

LinkOpener::LinkOpener()
    : LinkOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); }, askUser)
{
}

LinkOpener::LinkOpener(Opener opener, Confirmer confirmer)
    : m_opener(std::move(opener))
    , m_confirmer(std::move(confirmer))
{
}

LinkOpener::Decision LinkOpener::decide(const QUrl& url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return Decision::ignore;
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == u"http" || scheme == u"https";
    // A web address without a host or a mailto without a recipient falls through to confirmation.
    if ((web && !url.host().isEmpty()) || (scheme == u"mailto" && !url.path().isEmpty()))
        return Decision::openNow;
    return Decision::confirmFirst;
}

QString LinkOpener::confirmationQuestion(const QUrl& url)
{
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
    if (isProgramLike(url))
        return QStringLiteral("This link starts a program: %1\n\nRun it?").arg(target);
    return QStringLiteral("Open %1 with the program the system chooses for it?").arg(target);
}

QUrl LinkOpener::parse(const QString& value)
{
    const QUrl url(value.trimmed(), QUrl::StrictMode);
    // The empty QUrl returned for a bad value is one decide ignores.
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

bool LinkOpener::open(const QUrl& url) const
{
    switch (decide(url)) {
    case Decision::ignore:
        return false;
    case Decision::openNow:
        m_opener(url);
        return true;
    case Decision::confirmFirst:
        if (m_confirmer(confirmationQuestion(url)))
            m_opener(url);
        // A refusal also counts as handled.
        return true;
    }
    return false;
}

void LinkOpener::openAnswered(const QUrl& url) const
{
    if (decide(url) != Decision::ignore)
        m_opener(url);
}
