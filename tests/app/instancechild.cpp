// A helper the application-core tests start as a child process: a second start that hands over
// its arguments, a process that crashes on purpose, or one that holds the store's semaphore.
#include "app/crashhandler.h"
#include "app/shareddata.h"
#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QSystemSemaphore>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

extern "C" {
// Exported (the program is linked with its symbols visible) so that the report can name it. The
// faults are the point, so a sanitizer build must let them happen and reach the crash handler
// instead of stopping at the undefined behaviour.
__attribute__((noinline, no_sanitize("undefined"))) int KorvaneCrashTestFault(const char* kind)
{
    const QByteArray what(kind);
    if (what == "segv") {
        volatile int* volatile address = nullptr;
        *address = 1;
    } else if (what == "fpe") {
        volatile int zero = 0;
        volatile int value = 1;
        value = value / zero;
    } else if (what == "abort") {
        std::abort();
    }
    return 0;
}
}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString mode = arguments.value(1);
    if (mode == u"handover") {
        // handover <store name> <instance name> <arguments...>
        // "-" for the instance name: the one the program makes for its desktop session.
        InitSharedInstanceData(arguments.value(2));
        CSingleInstance instance(arguments.value(3) == u"-" ? MakeInstanceName() : arguments.value(3));
        const int first = instance.ForwardToRunningInstance(arguments.mid(4));
        // What this start saw, for the log of a test that fails.
        std::fprintf(stderr, "second start: first=%d store=%d main window=%llu\n", first, int(g_SharedData.valid),
                     static_cast<unsigned long long>(GetSharedMainHwnd()));
        return first == 0 ? 1 : 0;
    }
    if (mode == u"receive") {
        // receive <store name>: a copy in its own desktop session that takes hand-overs until its
        // standard input closes.
        InitSharedInstanceData(arguments.value(2));
        CSingleInstance instance(MakeInstanceName());
        if (instance.ForwardToRunningInstance({}) != 1 || !instance.StartReceiving())
            return 3;
        std::puts("ready");
        std::fflush(stdout);
        char buffer[64];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
        return 0;
    }
    if (mode == u"crash") {
        // crash <segv|fpe|abort> <report path> <fallback path>
        // No core file: the test reads the report only.
        const rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (!InstallCrashHandler({arguments.value(3), arguments.value(4), arguments.value(5)}))
            return 3;
        return KorvaneCrashTestFault(argv[2]);
    }
    if (mode == u"holdsemaphore") {
        // holdsemaphore <store name>: takes the store's semaphore and waits to be killed.
        QSystemSemaphore semaphore(UserScopedIpcKey(arguments.value(2) + QStringLiteral("_Sync")), 1,
                                   QSystemSemaphore::Open);
        if (!semaphore.acquire())
            return 3;
        std::puts("held");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    return 2;
}
