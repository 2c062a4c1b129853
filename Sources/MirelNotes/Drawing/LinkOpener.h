#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opens the links of a note, which may come from anywhere: web and mail
// addresses open at once; any other scheme, and above all a local program or
// desktop entry, only once the user has confirmed a question naming it. A
// value that is no URL with a scheme does nothing.
class LinkOpener {
public:
    enum class Decision { openNow, confirmFirst, ignore };
    using Opener = std::function<bool(const QUrl&)>;
    using Confirmer = std::function<bool(const QString& question)>;

    // The desktop's opener and a modal question.
    LinkOpener();
    LinkOpener(Opener opener, Confirmer confirmer);

    static Decision decide(const QUrl& url);
    // The question asked before a link of the second kind opens.
    static QString confirmationQuestion(const QUrl& url);
    // A link string as written in the note.
    static QUrl parse(const QString& value);

    // True when the link was handled (opened, or refused by the user).
    bool open(const QUrl& url) const;
    // Opens a link the user has already said yes to, in a question of the
    // caller's that showed it whole, whatever its scheme; a value that is no
    // URL with a scheme does nothing.
    void openAnswered(const QUrl& url) const;

private:
    Opener m_opener;
    Confirmer m_confirmer;
};
