#include "app/ui/shellopen.h"

#include "app/pathhelpers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("ShellOpen", text);
}

ShellOpener& Opener()
{
    static ShellOpener opener;
    return opener;
}

/// `target` reads as an address: a scheme of two or more characters before ':' and no '/' in front
/// of it ("/a:b" is a path).
bool IsAddress(const QString& target)
{
    const QUrl url(target, QUrl::StrictMode);
    const qsizetype colon = target.indexOf(u':');
    return url.isValid() && url.scheme().size() > 1 && colon > 0 && !target.left(colon).contains(u'/');
}

} // namespace

void SetShellOpener(ShellOpener opener)
{
    Opener() = std::move(opener);
}

Result<> OpenWithShell(const QString& target)
{
    if (target.isEmpty())
        return Result<>::Fail(Tr("没有要打开的文件。"));
    // An existing item wins over an address, as ':' may stand in a name ("notes:1.txt").
    const QString path = GetFullPath(target);
    QUrl url;
    if (QFileInfo::exists(path))
        url = QUrl::fromLocalFile(path);
    else if (IsAddress(target))
        url = QUrl(target, QUrl::StrictMode);
    else
        return Result<>::Fail(Tr("找不到文件: %1").arg(path), path);
    const bool opened = Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        const QString shown = url.isLocalFile() ? url.toLocalFile() : target;
        return Result<>::Fail(Tr("无法打开: %1").arg(shown), url.isLocalFile() ? shown : QString());
    }
    return Result<>::Success();
}
