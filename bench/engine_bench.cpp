// Speed of the recompute of new names: a typical criteria set (Replace + Case + Numbering) over
// 100,000 and 1,000,000 selected rows, a RegEx criterion, and beside it a bare PCRE2 replace loop
// over the same names (what the RegEx criterion costs above the regular-expression library itself).
#include "engine/nameengine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <vector>

namespace
{
struct BenchRow
{
    QString name;
    QString newName;
};

// A file list of selected rows held in a vector, as the real list keeps its records.
class BenchRows : public IEngineRows
{
public:
    explicit BenchRows(int count)
    {
        m_rows.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            m_rows.push_back({QStringLiteral("IMG_%1 Holiday at the sea.JPG").arg(i, 6, 10, QLatin1Char('0')), {}});
    }
    const std::vector<BenchRow>& Rows() const { return m_rows; }

    int GetItemCount() const override { return static_cast<int>(m_rows.size()); }
    int GetNextSelectedItem(int after) const override { return after + 1 < GetItemCount() ? after + 1 : -1; }
    QString GetItemName(int row) const override { return m_rows[static_cast<size_t>(row)].name; }
    QString GetItemFolderPath(int) const override { return m_folder; }
    QString GetItemSubFolder(int) const override { return {}; }
    QString GetItemPath(int row) const override { return m_folder + u'/' + GetItemName(row); }
    QString GetItemSizeText(int) const override { return {}; }
    bool IsItemFolder(int) const override { return false; }
    quint32 GetItemAttributes(int) const override { return 0; }
    qint64 GetItemCreated(int) const override { return 1614852672; }
    qint64 GetItemModified(int) const override { return 1614852672; }
    qint64 GetItemAccessed(int) const override { return 1614852672; }
    qint64 GetItemExifDateOriginal(int) const override { return 0; }
    qint64 GetItemExifDateDigitized(int) const override { return 0; }
    qint64 GetItemExifDateTime(int) const override { return 0; }
    qint64 GetItemTimeTaken(int) const override { return 0; }
    qint64 GetItemDateTaken(int) const override { return 0; }
    void GetItemDateValue(int, double& date, int& invalid) const override
    {
        date = 0.0;
        invalid = 0;
    }
    bool HasItemChanges(int row) const override
    {
        const BenchRow& r = m_rows[static_cast<size_t>(row)];
        return r.newName != r.name;
    }
    ItemTagFields GetItemTagFields(int) const override { return {}; }
    const ListItemData* GetItemRecord(int) const override { return nullptr; }
    bool GetReadExif() const override { return false; }
    void SetItemNewName(int row, const QString& newName) override
    {
        m_rows[static_cast<size_t>(row)].newName = newName;
    }
    void SetItemNewAttributes(int, quint32) override {}
    void SetItemNewCreated(int, qint64) override {}
    void SetItemNewModified(int, qint64) override {}
    void SetItemNewAccessed(int, qint64) override {}
    void SetItemTimeTakenSource(int, int, qint64) override {}
    void SetItemNewLocation(int, const QString&) override {}

private:
    std::vector<BenchRow> m_rows;
    QString m_folder = QStringLiteral("/home/user/Pictures/2021");
};

void SwitchPanelsOff(KorvaneCriteria& c)
{
    c.regexEnabled = c.nameEnabled = c.replaceEnabled = c.caseEnabled = c.removeEnabled = 0;
    c.moveCopyEnabled = c.addEnabled = c.autoDateEnabled = c.folderNameEnabled = c.numberingEnabled = 0;
    c.extensionEnabled = c.nameSegmentEnabled = 0;
}

void RunRecompute(benchmark::State& state, const std::function<void(KorvaneCriteria&)>& setCriteria)
{
    BenchRows rows(static_cast<int>(state.range(0)));
    CNameEngine engine;
    engine.SetRows(&rows);
    SwitchPanelsOff(engine.criteria);
    setCriteria(engine.criteria);
    for (auto _ : state) {
        engine.ComputeAllNewNames();
        benchmark::DoNotOptimize(rows.Rows().back().newName);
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
    BenchRows rows(static_cast<int>(state.range(0)));
    int error = 0;
    PCRE2_SIZE offset = 0;
    const char pattern[] = "IMG_(\\d+) (.*)";
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF, &error,
                                     &offset, nullptr);
    pcre2_match_data* data = pcre2_match_data_create(10, nullptr);
    const char replacement[] = "$2 $1";
    std::vector<QString> results(rows.Rows().size());
    for (auto _ : state) {
        for (size_t i = 0; i < rows.Rows().size(); ++i) {
            const QString& name = rows.Rows()[i].name;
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
