// Speed of renaming by script: a one-line script (newName = name.toUpperCase()) run for each of
// 100,000 items through the host, beside the same work done by one loop inside the engine without
// host calls. Both report ns per item; the difference is what the host adds per item (the run
// lock, the file record, one script run, the name read and the new name written back). The host's
// runs are made as the recompute makes them, all inside one call of the host.
//
// The repetitions of the two run interleaved (5 unless --benchmark_repetitions says otherwise), and
// the last lines give the host's time per item over the engine's, the n-th repetition of one over
// the n-th of the other: the least and the median of those ratios, and the ratio of the medians.
#include "engine/scriptfileinfo.h"
#include "script/scriptengine.h"
#include "script/scripthost.h"
#include "script/scriptrun.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <map>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int kItems = 100000;

/// Ends a benchmark with the script's error (the library keeps the message's pointer).
void Fail(benchmark::State& state, const QString& error)
{
    static std::string message;
    message = error.toStdString();
    std::fprintf(stderr, "%s\n", message.c_str());
    state.SkipWithError(message.c_str());
}

std::vector<QString> Names()
{
    std::vector<QString> names;
    names.reserve(kItems);
    for (int i = 0; i < kItems; ++i)
        names.push_back(QStringLiteral("IMG_%1 Holiday at the sea").arg(i, 6, 10, QLatin1Char('0')));
    return names;
}

void BM_RenameScriptThroughHost(benchmark::State& state)
{
    const std::vector<QString> names = Names();
    CScriptHost host;
    for (auto _ : state) {
        // One recompute: one batch, one compile, one run per item.
        host.BeginRun();
        QString error;
        std::unique_ptr<CompiledScript> script =
            host.CompileScript(QStringLiteral("newName = name.toUpperCase()"), error);
        if (!script) {
            Fail(state, error);
            break;
        }
        ScriptFileInfo info;
        info.folder = QStringLiteral("/photos/2023");
        info.ext = info.origExt = QStringLiteral(".jpg");
        QString newName, newExt, newLocation;
        // As the recompute makes them: the runs of all items in one call of the host.
        host.RunScriptCalls([&] {
            for (int i = 0; i < kItems; ++i) {
                info.name = info.origName = names[static_cast<size_t>(i)];
                info.counter = static_cast<quint32>(i + 1);
                if (!host.RenameFileByScript(QString(), info, newName, newExt, newLocation, error, nullptr,
                                             script.get())) {
                    Fail(state, error);
                    break;
                }
            }
        });
        benchmark::DoNotOptimize(newName);
        script.reset();
        host.EndRun();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations()) * kItems,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SameLoopInsideTheEngine(benchmark::State& state)
{
    // The names are made once inside the engine; the measured run upper-cases each of them and keeps
    // the result, as the host's run does, but in one script run without host calls.
    CScriptBatch batch;
    QString error;
    QString out1, out2, out3;
    ScriptFileInfo info;
    if (!RenameFileByScript(QStringLiteral("var names = [];"
                                           "for (var i = 0; i < %1; i++)"
                                           "  names.push('IMG_' + String(i).padStart(6, '0') + ' Holiday at the sea');"
                                           "true")
                                .arg(kItems),
                            info, out1, out2, out3, error)) {
        Fail(state, QStringLiteral("setup: ") + error);
        return;
    }
    auto loop = batch.Compile(QStringLiteral("var results = [];"
                                             "for (var i = 0; i < names.length; i++)"
                                             "  results[i] = names[i].toUpperCase();"
                                             "results.length"),
                              error);
    for (auto _ : state) {
        if (!RenameFileByScript(QString(), info, out1, out2, out3, error, nullptr, loop.get())) {
            Fail(state, error);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations()) * kItems,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_RenameScriptThroughHost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameLoopInsideTheEngine)->Unit(benchmark::kMillisecond);

/// The console's report, keeping the ns per item of every repetition by benchmark.
class CRatioReporter final : public benchmark::ConsoleReporter
{
public:
    /// In colour on a terminal only, as the library's own report.
    CRatioReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular)
    {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto counter = run.counters.find("ns_per_item");
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && counter != run.counters.end())
                m_perItem[run.run_name.function_name].push_back(counter->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /// Prints the host's figures over the engine's; nothing when either did not run.
    void PrintRatios() const
    {
        const auto host = m_perItem.find("BM_RenameScriptThroughHost");
        const auto engine = m_perItem.find("BM_SameLoopInsideTheEngine");
        if (host == m_perItem.end() || engine == m_perItem.end())
            return;
        const size_t pairs = std::min(host->second.size(), engine->second.size());
        std::vector<double> ratios;
        for (size_t i = 0; i < pairs; ++i)
            ratios.push_back(host->second[i] / engine->second[i]);
        std::sort(ratios.begin(), ratios.end());
        std::printf("\nhost / engine per item over %zu pairs of repetitions: least %.2fx, median %.2fx; "
                    "ratio of the medians %.2fx (goal 1.5x)\n",
                    pairs, ratios.front(), Median(ratios), Median(host->second) / Median(engine->second));
    }

private:
    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

    std::map<std::string, std::vector<double>> m_perItem;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (!StartScriptEngine())
        return 1;
    // Repetitions interleaved by default, so that a busy moment of the machine weighs on both.
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        repetitionsGiven = repetitionsGiven || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitionsGiven)
        args.push_back(repetitions);
    args.push_back(interleaved);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    StopScriptEngine();
    return 0;
}
