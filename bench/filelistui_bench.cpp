// The file list view with 1,000,000 rows, offscreen: showing it, scrolling a page, and repainting
// after every new name changed, each beside a bare QTableView over a trivial model of the same size,
// measured in the same run. Only the view's work is timed: the rows are made and the new names
// computed before each clock starts, and a one-row list is shown first so that loading fonts, the
// icon theme and the MIME database (once per process) is not counted as the big list's work.
//
//   filelistui_bench [--rows=1000000]

#include "benchsupport.h"

#include "filelist/filelistmodel.h"
#include "filelist/ui/shelllistctrl.h"
#include "support/memorylayoutstore.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>

#include <cstdio>
#include <ctime>
#include <functional>

namespace
{

/// A table of `rows` × 16 cells whose text is made from the row number: the least a model can be.
class CTrivialModel final : public QAbstractTableModel
{
public:
    explicit CTrivialModel(int rows)
        : m_rows(rows)
    {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 16; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return index.column() == 1 ? QString(m_prefix + BenchName(index.row())) : BenchName(index.row());
    }
    void RenameAll()
    {
        m_prefix = QStringLiteral("2024 ");
        emit dataChanged(index(0, 0), index(m_rows - 1, 15));
    }

private:
    int m_rows;
    QString m_prefix;
};

/// The UI thread's processor time for `work`, in ms: the machine may be busy with other programs,
/// whose share of the clock is not the view's work.
double TimeMs(const std::function<void()>& work)
{
    const auto now = [] {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
    };
    const double start = now();
    work();
    return now() - start;
}

/// Paints the view's visible rows for real: the offscreen platform exposes no window, so the viewport
/// is rendered into an image of its size (the same cost for both views).
void Paint(QTableView& view)
{
    QApplication::sendPostedEvents();
    static QImage image;
    if (image.size() != view.viewport()->size())
        image = QImage(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view.viewport()->render(&image);
}

struct Figures
{
    double show = 0;
    double scroll = 0; ///< the slowest of ten page steps
    double repaint = 0;
};

Figures Measure(QTableView& view, const std::function<void()>& renameAll)
{
    Figures figures;
    view.resize(1200, 800);
    figures.show = TimeMs([&] {
        view.show();
        Paint(view);
    });

    for (int i = 0; i < 10; ++i) {
        figures.scroll = std::max(figures.scroll, TimeMs([&] {
                                      QScrollBar* bar = view.verticalScrollBar();
                                      bar->setValue(bar->value() + bar->pageStep());
                                      Paint(view);
                                  }));
    }
    figures.repaint = TimeMs([&] {
        renameAll();
        Paint(view);
    });
    view.hide();
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int rows = 1000000;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QStringLiteral("--rows=")))
            rows = argument.mid(7).toInt();
    }

    CFileListModel model;
    {
        std::vector<std::unique_ptr<ListItemData>> records;
        records.reserve(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            auto record = std::make_unique<ListItemData>();
            record->SetNames(BenchName(i));
            record->SetFolderPath(QStringLiteral("/data/photos"));
            record->size = 1234567;
            records.push_back(std::move(record));
        }
        model.AddRows(records);
    }
    FillParams params = model.GetFillParams();
    params.showIcons = true;
    model.SetFillParams(params);
    CShellListCtrl list(nullptr, std::make_unique<CMemoryLayoutStore>());
    list.SetFileListModel(&model);
    // The new names are computed (model work, not timed) while the view waits for the one change.
    const auto renameList = [&] { model.EndItemUpdates(); };
    const auto prepareRename = [&] {
        model.BeginItemUpdates();
        for (int row = 0; row < rows; ++row) {
            ItemUpdate update;
            update.newName = QStringLiteral("2024 ") + BenchName(row);
            model.UpdateItem(row, std::move(update));
        }
    };

    // Loading the fonts, the icon theme and the MIME database happens once per process, whatever the
    // size of the list: a one-row list shown first takes that out of the figures.
    double warmUp = 0;
    {
        CFileListModel small;
        std::vector<std::unique_ptr<ListItemData>> one;
        one.push_back(std::make_unique<ListItemData>());
        one.back()->SetNames(BenchName(0));
        small.AddRows(one);
        small.SetFillParams(params);
        CShellListCtrl warm(nullptr, std::make_unique<CMemoryLayoutStore>());
        warm.SetFileListModel(&small);
        warmUp = TimeMs([&] {
            warm.show();
            Paint(warm);
        });
    }

    CTrivialModel trivial(rows);
    QTableView bare;
    bare.setModel(&trivial);

    const Figures bareFigures = Measure(bare, [&] { trivial.RenameAll(); });
    prepareRename();
    const Figures listFigures = Measure(list, renameList);

    std::printf("%d rows, UI thread CPU ms (one run)        file list   bare QTableView\n", rows);
    std::printf("  show                                    %9.2f   %9.2f\n", listFigures.show, bareFigures.show);
    std::printf("  scroll a page (slowest of ten)          %9.2f   %9.2f\n", listFigures.scroll, bareFigures.scroll);
    std::printf("  repaint after every new name changed    %9.2f   %9.2f\n", listFigures.repaint, bareFigures.repaint);
    std::printf("  (first one-row list of the process: %.2f ms, not counted above)\n", warmUp);
    return 0;
}
