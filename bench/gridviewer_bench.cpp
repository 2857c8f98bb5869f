// The preview grid over a work list of 1,000,000 entries: opening it, sorting a column and copying
// every cell, beside a bare QTableView over a trivial model of the same texts (sorted through a
// QSortFilterProxyModel, copied by reading every cell), in the same run.
#include "dialogs/previewdlg.h"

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

struct Entry
{
    QString oldName;
    QString newName;
    QString folder;
    bool isFolder = false;
};

/// A work list of photos in a shuffled order, every tenth a folder.
const std::vector<Entry>& Entries()
{
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> list(kRows);
        std::vector<int> order(kRows);
        for (int i = 0; i < kRows; ++i)
            order[static_cast<size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int i = 0; i < kRows; ++i) {
            const int n = order[static_cast<size_t>(i)];
            Entry& e = list[static_cast<size_t>(i)];
            e.oldName = QStringLiteral("IMG_%1.JPG").arg(n, 7, 10, QLatin1Char('0'));
            e.newName = QStringLiteral("Holiday %1.jpg").arg(n);
            e.folder = QStringLiteral("/home/user/Pictures/%1/").arg(n % 100);
            e.isFolder = n % 10 == 0;
        }
        return list;
    }();
    return entries;
}

/// The cells as the main window's callback gives them: texts of the work list, no copies.
QString Cell(int row, int column, int mode, int& flag)
{
    const Entry& e = Entries()[static_cast<size_t>(row)];
    if (mode == 1) {
        flag = e.isFolder ? 1 : 0;
        return {};
    }
    switch (column) {
    case 0:
        return e.oldName;
    case 1:
        return e.newName;
    case 2:
        return QStringLiteral("名称更改");
    case 3:
        return e.folder;
    default:
        return {};
    }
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
    Entries();
    for (auto _ : state) {
        auto dialog = OpenPreview();
        benchmark::DoNotOptimize(dialog->Model()->rowCount());
    }
}
BENCHMARK(BM_PreviewOpen)->Unit(benchmark::kMillisecond);

void BM_BareTableViewOpen(benchmark::State& state)
{
    Entries();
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
    for (auto _ : state) {
        dialog->Model()->sort(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PreviewSortColumn)->Unit(benchmark::kMillisecond);

void BM_BareTableViewSortThroughProxy(benchmark::State& state)
{
    Entries();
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
    Entries();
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
