#pragma once

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QFrame>

// One note of the default result view's columns: its title and up to three
// tag chips. A click opens the note.
class DefaultResultCard : public QFrame {
    Q_OBJECT

public:
    DefaultResultCard(const MarkdownDocument& document, Theme theme, QWidget* parent = nullptr);

    const QUrl& url() const { return m_url; }
    // The chips' texts: the first three elements of an array "tags".
    static QStringList chips(const MarkdownDocument& document);

signals:
    void clicked(const QUrl& url);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QUrl m_url;
};
