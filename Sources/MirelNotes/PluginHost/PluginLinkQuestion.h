#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

class QPlainTextEdit;
class QPushButton;
class QWindow;

// The one question before an address a plug-in's web page followed leaves
// for the desktop: "Open Link", naming the plug-in and showing the whole
// address as text (its control, bidirectional and invisible characters
// written out as escapes, so the address cannot reorder or hide a part of
// itself). A long address shows its start and end with the middle elided, and
// all of it on "Show Whole Address". "Cancel" is the default, as are Escape
// and closing the window; "Open" (Alt+O) answers yes. A window of the
// application's own, above the page, which cannot draw over it.
//
// "Open" waits a moment after the question shows: keys the user was still
// typing into the page cannot answer it.
class PluginLinkQuestion : public QDialog {
    Q_OBJECT
public:
    static constexpr int openDelayMs = 600;
    // Characters shown of a longer address, half from each end, before "Show Whole Address".
    static constexpr qsizetype shownChars = 240;

    PluginLinkQuestion(const QString& pluginName, const QUrl& url, QWidget* parent);

    QUrl url() const { return m_url; }
    // The address as the question writes it whole.
    static QString addressText(const QUrl& url);
    // What the address shows before "Show Whole Address".
    static QString shortAddressText(const QString& whole);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showWhole(bool whole);
    void keepFocus(QWindow* focused);

    QUrl m_url;
    QString m_whole;
    QPlainTextEdit* m_address;
    QPushButton* m_open;
};
