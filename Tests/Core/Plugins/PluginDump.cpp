/*
 * Turns a plugin definition into plain text that can be compared and read, and loads the golden
 * files that such texts are checked against. dumpDefinition builds one line per property from
 * small helpers, each of which keeps apart values that could look alike, such as an absent text
 * and an empty one. goldenText is independent of the dump and takes any text.
 */
#include "PluginDump.h"

#include "Support/TestEnvironment.h"

#include <QFile>

namespace {

// A line break is written as \n so that each value stays on its line. Backslashes are doubled,
// which keeps a real line break apart from a backslash followed by the letter n. The text a"b
// becomes "a\"b".
QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out + u'"';
}

// The word none has no quotes, so a missing text differs both from an empty one, shown as "", and
// from the text "none".
QString optional(const std::optional<QString>& text)
{
    return text ? quoted(*text) : QStringLiteral("none");
}

QString kindWord(FrontMatterValue::Kind kind)
{
    // Indexed by the number of the kind, so the words must stay in the order of
    // FrontMatterValue::Kind and a new kind needs its word at the same place.
    static const char* words[] = {"string", "int", "double", "bool", "date", "array", "dict", "null"};
    return QLatin1String(words[int(kind)]);
}

// The kind comes first, so the number 1 and the string 1 differ even where their text is the same.
QString value(const FrontMatterValue& v)
{
    return kindWord(v.kind()) + u' ' + quoted(v.asString());
}

// Entries keep the order in which the map yields them, so a change of order shows up as a
// difference.
QString frontMatter(const FrontMatter& map)
{
    QStringList entries;
    for (const FrontMatter::Entry& entry : map)
        entries.append(quoted(entry.key) + QStringLiteral(": ") + value(entry.value));
    return u'{' + entries.join(QStringLiteral(", ")) + u'}';
}

QString field(const FieldDef& f)
{
    // All values go into a single arg call, which replaces the placeholders in one pass. With
    // chained calls a "%2" inside a name would be taken for a placeholder.
    return QStringLiteral("name %1 type %2 default %3 label %4 options %5")
        .arg(quoted(f.name), rawValue(f.type), f.defaultValue ? value(*f.defaultValue) : QStringLiteral("none"),
             optional(f.label),
             f.options ? u'[' + f.options->join(QStringLiteral("|")) + u']' : QStringLiteral("none"));
}

QString action(const PluginAction& a)
{
    QString text = QStringLiteral("name %1 label %2 type %3 field %4 expression %5 confirm %6")
                       .arg(quoted(a.name), optional(a.label), rawValue(a.type), optional(a.field),
                            optional(a.expression), a.confirm ? QStringLiteral("true") : QStringLiteral("false"));
    // The template goes on an indented line of its own, and only when there is one, so an empty
    // template still differs from none.
    if (a.template_) {
        text += QStringLiteral("\n    template: filename %1 folder %2 frontMatter %3 body %4")
                    .arg(optional(a.template_->filename), optional(a.template_->folder),
                         frontMatter(a.template_->frontMatter), quoted(a.template_->body));
    }
    return text;
}

} // namespace

QString dumpDefinition(const PluginDefinition& d)
{
    QStringList lines{
        QStringLiteral("id: ") + quoted(d.id),
        QStringLiteral("name: ") + quoted(d.name),
        QStringLiteral("icon: ") + quoted(d.icon),
        QStringLiteral("version: ") + quoted(d.version),
        QStringLiteral("isBuiltin: ") + (d.isBuiltin ? QStringLiteral("true") : QStringLiteral("false")),
        QStringLiteral("sourceURL: ") + d.sourceURL.toString(),
        QStringLiteral("schema.type: ") + quoted(d.schema.type),
        QStringLiteral("schema.source: ") + optional(d.schema.source),
        QStringLiteral("schema.where: ") + optional(d.schema.whereClause),
        QStringLiteral("schema.groupBy: ") + optional(d.schema.groupBy),
    };
    // Kept in the order of the definition, as the first sort field takes precedence over later
    // ones.
    QStringList sort;
    for (const PluginSchema::SortSpec& spec : d.schema.sort)
        sort.append(quoted(spec.field) + (spec.ascending ? QStringLiteral(" asc") : QStringLiteral(" desc")));
    lines.append(QStringLiteral("schema.sort: ") + sort.join(QStringLiteral(", ")));
    lines.append(QStringLiteral("schema.fields:"));
    for (const FieldDef& f : d.schema.fields)
        lines.append(QStringLiteral("  - ") + field(f));
    lines.append(QStringLiteral("layout: ") + (d.layout ? d.layout->oneLineRendering() : QStringLiteral("none")));
    lines.append(QStringLiteral("actions:"));
    for (const PluginAction& a : d.actions)
        lines.append(QStringLiteral("  - ") + action(a));
    return lines.join(u'\n') + u'\n';
}

QString goldenText(const QString& name, const QString& actual)
{
    const QString path = MirelTest::sourceDir() + QStringLiteral("/Tests/Core/Plugins/") + name;
    // Having the variable set is enough, whatever its value. The file object closes at the end of
    // this block, so the read below sees the complete text. If the file cannot be opened for
    // writing, the old text is read and compared.
    if (qEnvironmentVariableIsSet("MIREL_UPDATE_GOLDEN")) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(actual.toUtf8());
    }
    QFile in(path);
    // A missing file gives a message in place of the text, so the caller's comparison fails and
    // prints the path.
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("(missing golden file %1)").arg(path);
    return QString::fromUtf8(in.readAll());
}
