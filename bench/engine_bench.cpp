// Speed of the recompute of new names: a typical criteria set (Replace + Case + Numbering) over
// 100,000 and 1,000,000 selected rows, a RegEx criterion, and beside it a bare PCRE2 replace loop
// over the same names (what the RegEx criterion costs above the regular-expression library itself).
#include "benchsupport.h"

#include "engine/nameengine.h"
#include "support/switchpanelsoff.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <vector>

namespace
{
void RunRecompute(benchmark::State& state, const std::function<void(KorvaneCriteria&)>& setCriteria)
{
    CBenchVectorRows rows(static_cast<int>(state.range(0)));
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
    RunRecompute(state, [](KorvaneCriteria& c) {
        c.regexEnabled = 1;
        c.regexV2 = 0;
        c.regexMatch = QStringLiteral("IMG_(\\d+) (.*)");
        c.regexReplace = QStringLiteral("\\2 \\1");
    });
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

// The same replacement done directly with PCRE2 over the same names: UTF-8 conversion, one match,
// one substitution, conversion back.
void BM_BarePcre2Replace(benchmark::State& state)
{
    CBenchVectorRows rows(static_cast<int>(state.range(0)));
    int error = 0;
    PCRE2_SIZE offset = 0;
    const char pattern[] = "IMG_(\\d+) (.*)";
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF, &error,
                                     &offset, nullptr);
    pcre2_match_data* data = pcre2_match_data_create(10, nullptr);
    const char replacement[] = "$2 $1";
    std::vector<QString> results(static_cast<size_t>(rows.GetItemCount()));
    for (auto _ : state) {
        for (size_t i = 0; i < results.size(); ++i) {
            const QString& name = rows.Name(static_cast<int>(i));
            const qsizetype dot = name.lastIndexOf(u'.');
            const QByteArray subject = name.left(dot).toUtf8();
            char buffer[1024];
            PCRE2_SIZE length = sizeof buffer;
            const int rc =
                pcre2_substitute(code, reinterpret_cast<PCRE2_SPTR>(subject.constData()), PCRE2_SIZE(subject.size()), 0,
                                 0, data, nullptr, reinterpret_cast<PCRE2_SPTR>(replacement), PCRE2_ZERO_TERMINATED,
                                 reinterpret_cast<PCRE2_UCHAR*>(buffer), &length);
            results[i] = rc > 0 ? QString::fromUtf8(buffer, static_cast<qsizetype>(length)) + name.mid(dot) : name;
        }
        benchmark::DoNotOptimize(results.back());
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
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
BENCHMARK(BM_RecomputeRegEx)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePcre2Replace)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
