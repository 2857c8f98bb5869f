// kvnshell on Linux: "--register" writes the user's file-manager entries that start the program
// beside it on the selected items, and the program's icon they show; "--unregister" removes them.
// Exit code 0 when every entry was handled, 1 when one failed, 2 for a wrong command line.
#include "shellext/filemanageractions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("kvnshell", text);
}

int Report(const QList<FileManagerEntryOutcome>& outcomes, const char* doneText)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    int failures = 0;
    for (const FileManagerEntryOutcome& outcome : outcomes) {
        if (outcome.ok) {
            out << outcome.fileManager << ": " << Tr(doneText) << ' ' << outcome.path << '\n';
        } else {
            ++failures;
            err << outcome.fileManager << ": " << outcome.message << " (" << outcome.path << ")\n";
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/korvane");
    const CFileManagerActions actions(program, FileManagerFolders::ForCurrentUser());

    if (arguments == QStringList{QStringLiteral("--register")}) {
        if (!QFileInfo(program).isExecutable()) {
            QTextStream(stderr) << Tr("程序不在 kvnshell 旁边：") << program << '\n';
            return 1;
        }
        return Report(actions.Register(), "已写入");
    }
    if (arguments == QStringList{QStringLiteral("--unregister")})
        return Report(actions.Unregister(), "已移除");
    QTextStream(stderr) << Tr("用法：kvnshell --register | --unregister") << '\n';
    return 2;
}
