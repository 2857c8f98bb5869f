// The preview grid over a rename run's work list of 1,000,000 entries: opening it, sorting a column and copying
// every cell, beside a bare QTableView over a trivial model of the same texts (sorted through a
// QSortFilterProxyModel, copied by reading every cell), in the same run.
#include "dialogs/previewdlg.h"
#include "dialogs/renamerundialogs.h"
#include "support/renamerunfakes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>

#include <random>
#include <vector>

namespace
{

constexpr int kRows = 1'000'000;

struct Data
{
    RenameWorkList list;
    FakeRenameRows rows;
};

/// A work list of photos from a hundred folders in a shuffled order, every tenth a folder.
Data& Work()
{
    static Data data = [] {
        Data d;
        d.list.resize(kRows);
        d.rows.rows.resize(kRows);
        std::vector<int> order(kRows);
        for (int i = 0; i < kRows; ++i)
            order[static_cast<size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int i = 0; i < kRows; ++i) {
            const int n = order[static_cast<size_t>(i)];
            RENAMEPAIR& e = d.list[static_cast<size_t>(i)];
            e.index = i;
            e.folder = QStringLiteral("/home/user/Pictures/%1/").arg(n % 100);
            e.targetFolder = e.folder;
            e.oldName = QStringLiteral("IMG_%1.JPG").arg(n, 7, 10, QLatin1Char('0'));
            e.newName = QStringLiteral("Holiday %1.jpg").arg(n);
            e.isFolder = n % 10 == 0 ? 1 : 0;
            RenameRowInfo& info = d.rows.rows[static_cast<size_t>(i)].info;
            info.name = e.oldName;
            info.newName = e.newName;
            info.folderPath = e.folder;
            info.nameChanged = true;
            info.isFolder = e.isFolder != 0;
        }
        return d;
    }();
    return data;
}

/// The cells as the main window's callback gives them.
QString Cell(int row, int column, int mode, int& flag)
{
    Data& d = Work();
    return DescribeWorkListEntry(d.list, &d.rows, true, row, column, mode, flag);
}

std::unique_ptr<CPreviewDlg> OpenPreview()
{
    auto dialog = std::make_unique<CPreviewDlg>();
    dialog->dataRows = kRows;
    dialog->folderColumns = true;
    dialog->callback = Cell;
    dialog->show();
    QApplication::processEvents();
    return dialog;
}

/// The same texts in the plainest model a QTableView can have.
class TrivialModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        int flag = 0;
        return Cell(index.row(), index.column(), 0, flag);
    }
};

void BM_PreviewOpen(benchmark::State& state)
{
    Work();
    for (auto _ : state) {
        auto dialog = OpenPreview();
        benchmark::DoNotOptimize(dialog->Model()->rowCount());
    }
}
BENCHMARK(BM_PreviewOpen)->Unit(benchmark::kMillisecond);

void BM_BareTableViewOpen(benchmark::State& state)
{
    Work();
    TrivialModel model;
    for (auto _ : state) {
        QTableView view;
        view.setModel(&model);
        view.resize(800, 400);
        view.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.model()->rowCount());
    }
}
BENCHMARK(BM_BareTableViewOpen)->Unit(benchmark::kMillisecond);

void BM_PreviewSortColumn(benchmark::State& state)
{
    auto dialog = OpenPreview();
    bool ascending = true;
    const int column = static_cast<int>(state.range(0));
    for (auto _ : state) {
        dialog->Model()->sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
        QApplication::processEvents();
    }
}
// Column 0: the current names; column 2: the changes, built from each row's record.
BENCHMARK(BM_PreviewSortColumn)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BareTableViewSortThroughProxy(benchmark::State& state)
{
    Work();
    TrivialModel model;
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    QTableView view;
    view.setModel(&proxy);
    view.show();
    QApplication::processEvents();
    bool ascending = true;
    for (auto _ : state) {
        proxy.sort(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BareTableViewSortThroughProxy)->Unit(benchmark::kMillisecond);

void BM_PreviewCopyAll(benchmark::State& state)
{
    auto dialog = OpenPreview();
    dialog->Grid()->selectAll();
    for (auto _ : state) {
        const QString text = dialog->SelectionText();
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_PreviewCopyAll)->Unit(benchmark::kMillisecond);

void BM_BareTableViewCopyAll(benchmark::State& state)
{
    Work();
    TrivialModel model;
    QTableView view;
    view.setModel(&model);
    view.show();
    view.selectAll();
    for (auto _ : state) {
        // What a copy of a whole-table selection reads: every cell's text, tab- and line-separated.
        QString text;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < 4; ++c) {
                if (c > 0)
                    text += u'\t';
                text += model.data(model.index(r, c), Qt::DisplayRole).toString();
            }
            text += u'\n';
        }
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_BareTableViewCopyAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The dialog keeps its column widths and placement: in a folder of the run, not the user's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
