#pragma once

#include <QString>

// The folder a plug-in page looks at: every indexed note, the active
// workspace's root, or a folder the user picked from the file trees.
struct PluginScope {
    enum class Kind { custom, global, workspace };

    Kind kind = Kind::workspace;
    QString path; // custom only: an absolute folder path

    static PluginScope custom(const QString& path) { return {Kind::custom, path}; }
    static PluginScope global() { return {Kind::global, QString()}; }
    static PluginScope workspace() { return {Kind::workspace, QString()}; }

    friend bool operator==(const PluginScope&, const PluginScope&) = default;
};
