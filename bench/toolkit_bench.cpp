// Cost per name (the reported time) of the text operations the live preview runs for every item
// on every change: case modes, removal and numbering, each over the same 100,000 names.
#include "app/textconstants.h"
#include "toolkit/casemodes.h"
#include "toolkit/duplicatetags.h"
#include "toolkit/numbering.h"
#include "toolkit/textremove.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace
{

// Every iteration count below is a multiple of this, so changing it keeps the passes over the list
// whole.
constexpr int kNames = 100000;

// Names shaped like a photo and music folder: words, digits, separators, some accents.
const QStringList& Names()
{
    // Built once, on the first call, and shared by every benchmark after that. Callers that
    // reorder the names must work on a copy.
    static const QStringList names = [] {
        const QStringList words{u"holiday"_qs, u"IMG"_qs,     u"the"_qs, u"Café"_qs, u"of"_qs,
                                u"Ünïcödé"_qs, u"chapter"_qs, u"iv"_qs,  u"and"_qs,  u"SUMMER"_qs};
        QStringList list;
        list.reserve(kNames);
        for (int i = 0; i < kNames; ++i) {
            // For i = 123 this gives "Café the_123-IMG (4)": words 3, 2 and 1, then 123 % 7 = 4.
            // The running number makes each name distinct even where the words repeat.
            QString name = words[i % 10] + u' ' + words[(i / 10) % 10] + u'_' + QString::number(i) + u'-' +
                           words[(i / 100) % 10] + u" ("_qs + QString::number(i % 7) + u')';
            list.append(name);
        }
        return list;
    }();
    return names;
}

// One benchmark iteration is one name, so the reported time is the time per name; every run
// goes through all 100,000 names the same number of times.
void PerName(benchmark::State& state, const std::function<QString(const QString&, int)>& operation)
{
    // Fetched ahead of the loop, so that building the list on first use is not timed.
    const QStringList& names = Names();
    int i = 0;
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping a call whose result nobody reads. The
        // indirect call through std::function is part of each reported time, equally for every
        // operation.
        benchmark::DoNotOptimize(operation(names[i], i));
        if (++i == kNames)
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TitleCase(benchmark::State& state)
{
    PerName(state, [](const QString& name, int) { return TitleCase(name); });
}

void BM_SentenceCase(benchmark::State& state)
{
    PerName(state, [](const QString& name, int) { return SentenceCase(name); });
}

void BM_UpperFull(benchmark::State& state)
{
    PerName(state, [](const QString& name, int) { return ToUpperFull(name); });
}

void BM_TitleCaseEnhanced(benchmark::State& state)
{
    // Both word sets are built once outside the timed loop, so only the casing itself is measured.
    const CaseWordSet small = DefaultTitleCaseSmallWords();
    const CaseWordSet capitals{u"img"_qs};
    PerName(state, [&](const QString& name, int) { return TitleCaseEnhanced(name, small, capitals, true); });
}

void BM_CaseWithExceptions(benchmark::State& state)
{
    // Three passes over each name, run from the inside out: title case first, then the Roman
    // numerals, then the replacement on the result of both.
    PerName(state, [](const QString& name, int) {
        return ReplaceAll(CaseRomanNumerals(TitleCase(name), RomanCase::Upper), u"IMG"_qs, u"IMG"_qs, 0);
    });
}

void BM_RemoveRangeAndCrop(benchmark::State& state)
{
    // RemoveRange has to finish first because its result is the text CropText works on. Both calls
    // are handed the same `removed` string, which is new for each name.
    PerName(state, [](const QString& name, int) {
        QString removed;
        return CropText(RemoveRange(name, 2, 4, removed), u"(*)"_qs, CropMode::Special, removed);
    });
}

void BM_RemoveCharacterClasses(benchmark::State& state)
{
    // Digits go first, then accents, then symbols, so each later pass works on what the earlier
    // one left.
    PerName(state, [](const QString& name, int) {
        return RemoveSymbols(RemoveAccents(RemoveDigits(name)), SYMBOL_CHARACTERS);
    });
}

void BM_NumberingDecimalPadded(benchmark::State& state)
{
    // The name is ignored and the index is the number, running from 0 to 99,999.
    PerName(state,
            [](const QString&, int i) { return NumberToText(i, NumberingType::Decimal, 6, NumberingCase::Default); });
}

void BM_NumberingLetters(benchmark::State& state)
{
    // Shifted by one, so the numbers run from 1 to 100,000 and zero is not converted.
    PerName(state, [](const QString&, int i) {
        return NumberToText(i + 1, NumberingType::CapitalLetters, 0, NumberingCase::Default);
    });
}

void BM_NumberingRoman(benchmark::State& state)
{
    // Keeps the number within 1 to 5000: index 4999 gives 5000 and index 5000 starts again at 1.
    PerName(state, [](const QString&, int i) {
        return NumberToText(i % 5000 + 1, NumberingType::Roman, 0, NumberingCase::Lower);
    });
}

// The file list's natural-order sort of all names; reported per sort.
void BM_NaturalSort(benchmark::State& state)
{
    // Reversing detaches this list from the shared one, so the other benchmarks still see the
    // original order.
    QStringList names = Names();
    std::reverse(names.begin(), names.end());
    for (auto _ : state) {
        // Each iteration needs the unsorted order again; sorting one list repeatedly would time
        // sorted input from the second round on. QStringList shares its data until begin()
        // detaches it, so that copy is timed too.
        QStringList copy = names;
        std::sort(copy.begin(), copy.end(),
                  [](const QString& a, const QString& b) { return NaturalCompare(a, b) < 0; });
        benchmark::DoNotOptimize(copy);
    }
}

// Same input and same loop as the natural sort, so the difference between the two times comes from
// the comparison function.
void BM_PlainSortForComparison(benchmark::State& state)
{
    QStringList names = Names();
    std::reverse(names.begin(), names.end());
    for (auto _ : state) {
        QStringList copy = names;
        std::sort(copy.begin(), copy.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        benchmark::DoNotOptimize(copy);
    }
}

} // namespace

// A fixed 500,000 iterations, five full passes over the names. Left to itself the library would
// pick its own count and could stop partway through the list.
BENCHMARK(BM_TitleCase)->Unit(benchmark::kNanosecond)->Iterations(5 * kNames);
BENCHMARK(BM_SentenceCase)->Unit(benchmark::kNanosecond)->Iterations(5 * kNames);
BENCHMARK(BM_UpperFull)->Unit(benchmark::kNanosecond)->Iterations(5 * kNames);
BENCHMARK(BM_TitleCaseEnhanced)->Unit(benchmark::kNanosecond)->Iterations(5 * kNames);
BENCHMARK(BM_CaseWithExceptions)->Unit(benchmark::kNanosecond)->Iterations(5 * kNames);
BENCHMARK(BM_RemoveRangeAndCrop)->Unit(benchmark::kNanosecond)->Iterations(5 * kNames);
BENCHMARK(BM_RemoveCharacterClasses)->Unit(benchmark::kNanosecond)->Iterations(5 * kNames);
BENCHMARK(BM_NumberingDecimalPadded)->Unit(benchmark::kNanosecond)->Iterations(5 * kNames);
BENCHMARK(BM_NumberingLetters)->Unit(benchmark::kNanosecond)->Iterations(5 * kNames);
BENCHMARK(BM_NumberingRoman)->Unit(benchmark::kNanosecond)->Iterations(5 * kNames);

// No fixed count here: one iteration is a whole sort, so the library chooses how many to run.
BENCHMARK(BM_NaturalSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSortForComparison)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
