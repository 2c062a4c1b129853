#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The addresses of tabs: note tabs are file URLs, plug-in tabs are URLs of the
// scheme "mirelplugin" naming the plug-in and carrying its display name in the
// single query item "name", e.g. "mirelplugin://builtin.recent?name=Recent%20Notes".
//
// QUrl lower-cases a host, so an identifier with capitals (or with characters
// that no host may hold) cannot travel as the host. Such an identifier is the
// address's only path segment instead, under an empty host
// ("mirelplugin:///My.Plugin?name=…"), where its case and every character
// survive; an identifier that is a valid lower-case host stays the host, so
// addresses saved before keep their meaning.
namespace TabAddress {

// "mirelplugin"
QString pluginScheme();
// The scheme compared exactly, case and all.
bool isPluginTab(const QUrl& url);
QUrl pluginURL(const QString& identifier, const QString& name);
// The identifier of a plug-in address, with its case; none for any other URL,
// and for a plug-in address that names no plug-in.
std::optional<QString> pluginID(const QUrl& url);

// A saved tab text turned back into a tab: a "mirelplugin://" text when it
// parses, an absolute path when a file or folder exists there now inside one of
// `allowedRoots` (the vault and the configured file trees; links leading out
// count as outside); anything else (relative paths, other schemes, addresses
// that do not parse) is none. A stored path that exists outside every root is
// dropped with a log line: the settings file may have been edited by anyone.
std::optional<QUrl> restoreTabURL(const QString& text, const QStringList& allowedRoots);
// The address a saved text names, by the same rules but checked against no
// roots and never logged: only for finding a tab among those already restored.
std::optional<QUrl> savedTabURL(const QString& text);
// How a tab is saved: a plug-in address fully encoded (percent escapes kept),
// any other URL by its path alone.
QString savedText(const QUrl& url);

// The title shown on the tab: a note's file name without its extension; a
// plug-in's non-empty "name", else its identifier, else its last path component.
QString tabName(const QUrl& url);

} // namespace TabAddress
