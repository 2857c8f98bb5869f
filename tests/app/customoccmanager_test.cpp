/*
 * Checks the manager that gives dialogs a configured font before they appear. The size is the
 * configured one, or the dialog's own if none is set, plus a zoom. If the dialog is then taller
 * than the work area, the zoom is lowered and stays lowered for later dialogs, so tests use their
 * own manager. The work area comes from a replaceable function, which makes the results
 * independent of the real screen.
 */
#include "app/ui/customoccmanager.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace
{

const QString kFace = QStringLiteral("DejaVu Serif");

/// A dialog built with its own font, like one made from a template that names "DejaVu Sans".
std::unique_ptr<QDialog> MakeDialog(int pointSize, int rows = 12)
{
    auto dialog = std::make_unique<QDialog>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(pointSize);
    dialog->setFont(font);
    auto* layout = new QVBoxLayout(dialog.get());
    for (int i = 0; i < rows; ++i)
        layout->addWidget(new QLabel(QStringLiteral("Line %1 of the dialog").arg(i), dialog.get()));
    return dialog;
}

TEST(DialogFontManagerTest, ComputesTheSizeFromBaseSizeAndZoom)
{
    struct Row
    {
        const char* what;
        QString face;
        int templateSize, size, zoom;
        QString expectedFace;
        int expectedSize;
    };
    const QString sans = QStringLiteral("DejaVu Sans");
    // Sizes follow from the columns: 8 + 2 = 10 and 12 - 3 = 9. The results 7 - 3 = 4 and 2 - 3 =
    // -1 are below five, so those dialogs keep both face and size.
    const Row rows[] = {
        {"no face configured keeps the template's font", QString(), 8, 12, 2, sans, 8},
        {"template size plus zoom", kFace, 8, 0, 2, kFace, 10},
        {"configured size plus negative zoom", kFace, 10, 12, -3, kFace, 9},
        {"below five points is refused", kFace, 7, 0, -3, sans, 7},
        {"a tiny template never wraps round to a huge size", kFace, 2, 0, -3, sans, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CCustomOccManager manager;
        // Large enough that no row has its zoom lowered.
        manager.SetWorkAreaProvider([] { return QRect(0, 0, 4000, 4000); });
        manager.SetFace(row.face);
        // Zero in the table means that no size is configured.
        if (row.size)
            manager.SetSize(row.size);
        manager.SetZoom(row.zoom);
        auto dialog = MakeDialog(row.templateSize);
        manager.PreCreateDialog(dialog.get());
        EXPECT_EQ(dialog->font().family(), row.expectedFace);
        EXPECT_EQ(dialog->font().pointSize(), row.expectedSize);
        EXPECT_EQ(manager.AppliedSize(), row.expectedSize);
        EXPECT_EQ(manager.Zoom(), row.zoom);
    }
}

TEST(DialogFontManagerTest, LowersTheZoomUntilTheDialogFitsAndKeepsItLowered)
{
    // The height the dialog has at 9 points is the work area it must fit.
    auto probe = MakeDialog(8, 40);
    // Measures the same 40 rows in the target face, because the height depends on the face as well
    // as on the size.
    QFont nine(kFace);
    nine.setPointSize(9);
    probe->setFont(nine);
    const int heightAt9 = probe->sizeHint().height();

    CCustomOccManager manager;
    // A work area far down the screen: its bottom coordinate is much larger than its height.
    manager.SetWorkAreaProvider([heightAt9] { return QRect(0, 500, 2000, heightAt9); });
    manager.SetFace(kFace);
    manager.SetZoom(2);
    auto dialog = MakeDialog(8, 40);
    manager.PreCreateDialog(dialog.get());
    // 8 + 2 = 10 points is too tall, so the zoom drops to 1 and 9 points fits exactly.
    EXPECT_EQ(dialog->font().pointSize(), 9);
    EXPECT_EQ(manager.Zoom(), 1);

    // Nothing fits: three lowerings at most, the last try at zoom -1 stays.
    manager.SetZoom(2);
    manager.SetWorkAreaProvider([] { return QRect(0, 0, 2000, 10); });
    auto tall = MakeDialog(8, 40);
    manager.PreCreateDialog(tall.get());
    // The zoom goes from 2 to 1, 0 and -1, and 8 - 1 gives 7 points.
    EXPECT_EQ(tall->font().pointSize(), 7);
    EXPECT_EQ(manager.Zoom(), -1);
    auto next = MakeDialog(8, 1);
    manager.SetWorkAreaProvider([] { return QRect(0, 0, 2000, 2000); });
    manager.PreCreateDialog(next.get());
    // There is plenty of room now, yet the lowered zoom of -1 still applies.
    EXPECT_EQ(next->font().pointSize(), 7);
}

TEST(DialogFontManagerTest, AFontThatAlreadyMatchesIsNotRewrittenNorLowered)
{
    CCustomOccManager manager;
    // Far too low for the dialog, so the zoom would drop if the fitting step ran at all.
    manager.SetWorkAreaProvider([] { return QRect(0, 0, 100, 10); });
    manager.SetFace(kFace);
    auto dialog = MakeDialog(10);
    QFont font = dialog->font();
    font.setFamily(kFace);
    dialog->setFont(font);
    manager.PreCreateDialog(dialog.get());
    EXPECT_EQ(dialog->font().pointSize(), 10);
    EXPECT_EQ(manager.Zoom(), 0);
}

TEST(DialogFontManagerTest, InstalledManagerRewritesDialogsBeforeTheyShow)
{
    CCustomOccManager manager;
    manager.SetWorkAreaProvider([] { return QRect(0, 0, 4000, 4000); });
    manager.SetFace(kFace);
    manager.SetSize(11);
    // A family that is not installed is ignored and the earlier face stays.
    manager.SetFace(QStringLiteral("No Such Font Family Here"));
    EXPECT_EQ(manager.Face(), kFace);
    manager.Install();
    auto dialog = MakeDialog(8);
    auto* label = dialog->findChild<QLabel*>();
    // Once the manager is installed, showing a dialog is enough; PreCreateDialog is not called
    // here.
    dialog->show();
    EXPECT_EQ(dialog->font().family(), kFace);
    EXPECT_EQ(label->font().pointSize(), 11);
    // Dialogs shown from now on keep their own font.
    manager.Uninstall();
    auto later = MakeDialog(8);
    later->show();
    EXPECT_EQ(later->font().pointSize(), 8);
}

} // namespace
