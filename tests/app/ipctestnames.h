#pragma once

#include <QCoreApplication>
#include <QString>

/// A store or instance name no other test process uses, so that tests running side by side
/// never meet in the same shared memory, semaphore or socket.
inline QString UniqueIpcName(const char* what)
{
    static int counter = 0;
    return QStringLiteral("KVN_test_%1_%2_%3")
        .arg(QLatin1String(what))
        .arg(QCoreApplication::applicationPid())
        .arg(++counter);
}
