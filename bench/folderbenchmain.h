#pragma once

// The main() of a benchmark program that measures over one folder of generated files.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

/// Reads "--files=N" into `fileCount`, makes `folder` (the sub-folder `name` of a temporary folder
/// that lives for the run) with `makeFolder(folder, fileCount)`, then runs the registered benchmarks.
template <typename Maker>
int RunFolderBenchmarks(int argc, char** argv, const char* name, int& fileCount, QString& folder, Maker makeFolder)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--files=", 8) == 0)
            fileCount = std::atoi(argv[i] + 8);
    QCoreApplication application(argc, argv);
    QTemporaryDir root;
    folder = root.path() + u'/' + QLatin1String(name);
    makeFolder(folder, fileCount);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
