/*
 * Works out parents, last pieces, joins and positions from the path text alone, without asking the
 * file system. The constructor cleans its input, and joined paths and walked positions pass
 * through it, while the parent and last-piece methods cut text that is already clean.
 */
#include "filelist/shellpidl.h"

#include <QDir>

CShellPidl::CShellPidl(const QString& path)
{
    if (path.isEmpty())
        return;
    m_path = QDir::cleanPath(path);
    // Above the root there is nothing: "/.." is the root.
    while (m_path.startsWith(QLatin1String("/..")) && (m_path.size() == 3 || m_path[3] == u'/'))
        m_path.remove(0, 3);
    // "/.." was stripped to nothing above, yet it named the root, so an absolute input must not
    // end as no item.
    if (m_path.isEmpty() && path.startsWith(u'/'))
        m_path = QStringLiteral("/");
    // A relative path that cancels itself out, such as "a/..", cleans to "." and becomes no item.
    if (m_path == QLatin1String("."))
        m_path.clear();
}

void CShellPidl::SetToParent(const CShellPidl& item)
{
    if (item.IsNone()) {
        m_path.clear();
        return;
    }
    const qsizetype slash = item.m_path.lastIndexOf(u'/');
    if (slash < 0)
        m_path.clear(); // one relative piece: its parent is the folder it is relative to
    else if (slash == 0)
        m_path = QStringLiteral("/");
    else
        m_path = item.m_path.left(slash);
}

void CShellPidl::SetToLastItemId(const CShellPidl& item)
{
    if (item.IsNone() || item.m_path == QLatin1String("/")) {
        m_path = item.m_path;
        return;
    }
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and keeps the whole piece.
    m_path = item.m_path.mid(item.m_path.lastIndexOf(u'/') + 1);
}

bool IsDesktopPidl(const CShellPidl& item)
{
    return item.Path() == QLatin1String("/");
}

CShellPidl PidlFromPath(const QString& path)
{
    if (!path.startsWith(u'/'))
        return {};
    return CShellPidl(path);
}

CShellPidl ConcatPidls(const CShellPidl& first, const CShellPidl& second)
{
    if (first.IsNone())
        return second;
    if (second.IsNone())
        return first;
    if (second.IsAbsolute())
        return CShellPidl(first.Path() + second.Path());
    // Cleaning resolves leading ".." pieces of the second path: "/x/y" with "../b" gives "/x/b".
    return CShellPidl(first.Path() + u'/' + second.Path());
}

void CShellPidlNavigator::SetPidl(const CShellPidl& item)
{
    m_positions.clear();
    if (item.IsNone())
        return;
    const QString& path = item.Path();
    const bool absolute = item.IsAbsolute();
    m_positions << (absolute ? QStringLiteral("/") : QString());
    QString walked = absolute ? QStringLiteral("/") : QString();
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        // No separator goes after the root or before a relative path's first piece: "/usr/lib"
        // gives "/", "/usr", "/usr/lib".
        if (!walked.isEmpty() && !walked.endsWith(u'/'))
            walked += u'/';
        walked += piece;
        m_positions << walked;
    }
}

CShellPidl CShellPidlNavigator::GetPosition(int index) const
{
    if (index < 0 || index >= m_positions.size())
        return {};
    return CShellPidl(m_positions[index]);
}
