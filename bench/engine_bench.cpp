// Speed of the recompute of new names: a typical criteria set (Replace + Case + Numbering) over
// 100,000 and 1,000,000 selected rows, a RegEx criterion over varied names, and beside it the loop
// that does the same work straight on PCRE2 (what the RegEx criterion costs above the library).
#include "benchsupport.h"
#include "regexbaseline.h"

#include "engine/nameengine.h"
#include "support/switchpanelsoff.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <vector>

namespace
{
void RunRecompute(benchmark::State& state, const std::function<void(KorvaneCriteria&)>& setCriteria,
                  CBenchVectorRows&& rows)
{
    CNameEngine engine;
    engine.SetRows(&rows);
    KorvaneCriteria criteria;
    SwitchPanelsOff(criteria);
    setCriteria(criteria);
    engine.SetCriteria(criteria);
    for (auto _ : state) {
        engine.ComputeAllNewNames();
        benchmark::DoNotOptimize(rows.NewName(rows.GetItemCount() - 1));
    }
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RunRecompute(benchmark::State& state, const std::function<void(KorvaneCriteria&)>& setCriteria)
{
    RunRecompute(state, setCriteria, CBenchVectorRows(static_cast<int>(state.range(0))));
}

void BM_RecomputeReplaceCaseNumbering(benchmark::State& state)
{
    RunRecompute(state, [](KorvaneCriteria& c) {
        c.replaceEnabled = 1;
        c.replaceText = QStringLiteral("IMG_");
        c.replaceWith = QStringLiteral("Photo ");
        c.caseEnabled = 1;
        c.caseMode = CaseMode::Title;
        c.numberingEnabled = 1;
        c.numberingMode = NumberingMode::Suffix;
        c.numberingSeparator = QStringLiteral(" - ");
        c.numberingPad = QStringLiteral("6");
    });
}

// Every panel off: the cost of the pass itself (reading the rows, splitting the extension, writing
// the new names back).
void BM_RecomputeNoCriteria(benchmark::State& state)
{
    RunRecompute(state, [](KorvaneCriteria&) {});
}

// The typical set one criterion at a time (second argument: 1 Replace, 2 Case, 4 Numbering, or a sum).
void BM_RecomputeSome(benchmark::State& state)
{
    const auto which = state.range(1);
    RunRecompute(state, [which](KorvaneCriteria& c) {
        if (which & 1) {
            c.replaceEnabled = 1;
            c.replaceText = QStringLiteral("IMG_");
            c.replaceWith = QStringLiteral("Photo ");
        }
        if (which & 2) {
            c.caseEnabled = 1;
            c.caseMode = CaseMode::Title;
        }
        if (which & 4) {
            c.numberingEnabled = 1;
            c.numberingMode = NumberingMode::Suffix;
            c.numberingSeparator = QStringLiteral(" - ");
            c.numberingPad = QStringLiteral("6");
        }
    });
}

void BM_RecomputeRegEx(benchmark::State& state)
{
    RunRecompute(state, SetBenchRegEx, CBenchVectorRows(BenchFileNames(static_cast<int>(state.range(0)))));
}

// Name's date reformat: a given input format, and a detected one (the known formats are tried in
// turn until one matches). Names without a date make the detection try every format.
void BM_RecomputeNameDate(benchmark::State& state)
{
    const bool detect = state.range(1) != 0;
    RunRecompute(state, [detect](KorvaneCriteria& c) {
        c.nameEnabled = 1;
        c.nameMode = NameMode::ReformatDate;
        c.nameFixed = detect ? QStringLiteral("%Y-%m-%d") : QStringLiteral("%d.%m.%Y>%Y-%m-%d");
    });
}

// The same RegEx done straight on PCRE2 (CBareRegExLoop) over the same names; its new names are
// checked against the engine's once, before the timing.
void BM_BareRegExLoop(benchmark::State& state)
{
    const std::vector<QString> names = BenchFileNames(static_cast<int>(state.range(0)));
    CBareRegExLoop loop;
    std::vector<QString> results;
    loop.Run(names, results);
    CBenchVectorRows rows(names);
    CNameEngine engine;
    engine.SetRows(&rows);
    KorvaneCriteria criteria;
    SwitchPanelsOff(criteria);
    SetBenchRegEx(criteria);
    engine.SetCriteria(criteria);
    engine.ComputeAllNewNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (results[i] != rows.NewName(int(i)) || results[i] == names[i]) {
            state.SkipWithError(qPrintable(QStringLiteral("the loop and the engine disagree on %1: %2 / %3")
                                               .arg(names[i], results[i], rows.NewName(int(i)))));
            return;
        }
    }
    for (auto _ : state) {
        loop.Run(names, results);
        benchmark::DoNotOptimize(results.back());
    }
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(BM_RecomputeReplaceCaseNumbering)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomputeNoCriteria)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomputeSome)
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Args({100000, 4})
    ->Args({100000, 3})
    ->Args({100000, 6})
    ->Args({100000, 5})
    ->Args({100000, 7})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomputeNameDate)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomputeRegEx)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRegExLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
