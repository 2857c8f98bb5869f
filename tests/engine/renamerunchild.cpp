// A helper the rename-run tests start as a child process, to be killed in the middle of a run:
// renames every file "f<n>" of a folder to "g<n>" through the rename run with the activity log on.
// Arguments: the folder, the log file, the number of files, and the count of renamed files at
// which it writes "renaming" to its standard output.
#include "engine/activitylog.h"
#include "engine/nameengine.h"
#include "engine/renamerun.h"
#include "support/renamerunfakes.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5)
        return 2;
    const QString folder = arguments[1];
    const int count = arguments[3].toInt();
    const int reportAt = arguments[4].toInt();
    SetLogFilePath(arguments[2]);

    CNameEngine engine;
    CRenameRun run(engine);
    FakeRenameRows rows;
    ScriptedRenameUi ui;
    FakeEscape escape;
    WireRun(run, rows, ui, escape);
    for (int i = 0; i < count; ++i) {
        const QString number = QString::number(i).rightJustified(5, u'0');
        rows.Add(folder, u'f' + number, u'g' + number);
    }
    rows.onRenamed = [reportAt](int renamed) {
        if (renamed == reportAt) {
            std::fputs("renaming\n", stdout);
            std::fflush(stdout);
        }
    };
    RenameRunOptions options;
    options.displayWarningMessage = 0;
    options.displayConfirmationMessage = 0;
    options.logActivity = 1;
    run.SetOptions(options);
    run.SetComputedNames(NamesToRename(count));
    run.Run({&rows, false, false});
    return run.LastSummary().renamed == count ? 0 : 1;
}
