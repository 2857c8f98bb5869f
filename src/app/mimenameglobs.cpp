#include "app/mimenameglobs.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace
{

/// The globs that can match a name without a dot, in lower case, sorted by their form.
struct PlainNameGlobs
{
    bool known = false; ///< every folder of the database had its globs read
    QSet<QString> literals;
    QList<QString> prefixes; ///< "readme*"
    QList<QString> suffixes; ///< "*~"
    QList<QRegularExpression> others;
};

bool HasWildcard(QStringView text)
{
    return text.contains(u'*') || text.contains(u'?') || text.contains(u'[');
}

/// Whether every name `glob` matches holds a dot: a dot stands outside any bracket expression
/// ("*.so.[0-9]*"). A dot inside one ("[.]x") may or may not be matched: no. An unclosed bracket
/// is a bracket of the name, as the matcher takes it.
bool NeedsDot(QStringView glob)
{
    for (qsizetype i = 0; i < glob.size(); ++i) {
        if (glob[i] == u'.')
            return true;
        if (glob[i] != u'[')
            continue;
        qsizetype end = i + 1;
        if (end < glob.size() && (glob[end] == u'!' || glob[end] == u'^'))
            ++end;
        // A closing bracket first is one of the set.
        if (end < glob.size() && glob[end] == u']')
            ++end;
        while (end < glob.size() && glob[end] != u']')
            ++end;
        if (end < glob.size())
            i = end;
    }
    return false;
}

/// Adds the globs of one "globs2" file ("weight:type:glob[:flags]" lines); false when a line is
/// not of that form, so that nothing is taken for granted.
bool ReadGlobs(const QString& path, PlainNameGlobs& globs)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u':');
        if (fields.size() < 3 || fields.size() > 4)
            return false;
        const QString glob = fields[2].toLower();
        // A glob that needs a dot can match no name without one; the names are tried against
        // the globs kept, one by one, and a listing may hold a hundred thousand of them.
        if (glob.isEmpty() || NeedsDot(glob))
            continue;
        if (!HasWildcard(glob))
            globs.literals.insert(glob);
        else if (glob.size() > 1 && glob.endsWith(u'*') && !HasWildcard(QStringView(glob).chopped(1)))
            globs.prefixes.append(glob.chopped(1));
        else if (glob.size() > 1 && glob.startsWith(u'*') && !HasWildcard(QStringView(glob).sliced(1)))
            globs.suffixes.append(glob.sliced(1));
        else
            globs.others.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(glob),
                                                   QRegularExpression::CaseInsensitiveOption));
    }
    return true;
}

PlainNameGlobs ReadPlainNameGlobs()
{
    PlainNameGlobs globs;
    const QStringList folders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                                          QStandardPaths::LocateDirectory);
    // Without the shared database's own package, the library falls back on a database built into
    // it, whose globs are not in any file.
    const bool shared = std::any_of(folders.begin(), folders.end(), [](const QString& folder) {
        return QFile::exists(folder + QStringLiteral("/packages/freedesktop.org.xml"));
    });
    if (!shared)
        return globs;
    for (const QString& folder : folders)
        if (!ReadGlobs(folder + QStringLiteral("/globs2"), globs))
            return globs;
    globs.known = true;
    return globs;
}

const PlainNameGlobs& Globs()
{
    static const PlainNameGlobs globs = ReadPlainNameGlobs();
    return globs;
}

} // namespace

bool IsUntypedPlainName(const QString& name)
{
    if (name.isEmpty() || name.contains(u'.') || name.contains(u'/'))
        return false;
    const PlainNameGlobs& globs = Globs();
    if (!globs.known)
        return false;
    const QString lower = name.toLower();
    if (globs.literals.contains(lower))
        return false;
    for (const QString& prefix : globs.prefixes)
        if (lower.startsWith(prefix))
            return false;
    for (const QString& suffix : globs.suffixes)
        if (lower.endsWith(suffix))
            return false;
    for (const QRegularExpression& other : globs.others)
        if (other.match(name).hasMatch())
            return false;
    return true;
}
