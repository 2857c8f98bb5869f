// Pictures of the themed windows in the light and the dark theme, for a person to look at. They
// are written only when KORVANE_THEME_PICTURES names a folder; otherwise the test is skipped.
#include "app/preferences.h"
#include "app/ui/griddialogquestions.h"
#include "controls/htmlescape.h"
#include "controls/programmessagebox.h"
#include "dialogs/aboutdlg.h"
#include "dialogs/changeattributes.h"
#include "dialogs/changetimestamp.h"
#include "script/ui/javascriptdialog.h"
#include "theme/bcmenu.h"
#include "theme/bitmapdialog.h"
#include "theme/buttonst.h"
#include "theme/dialogdarkmode.h"
#include "theme/separator.h"
#include "theme/statusbarskin.h"
#include "theme/themedcontrols.h"
#include "theme/wndimage.h"

#include "themetestsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// A blue disc with a white tick, kept as text so that the test needs no picture file of its own.
// The test writes it to a temporary file, from which the about window loads it.
constexpr char kLogo[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
<circle cx="32" cy="32" r="28" fill="#3a7bd5"/><path d="M18 34 l10 10 l18 -22" stroke="#ffffff"
stroke-width="6" fill="none" stroke-linecap="round" stroke-linejoin="round"/></svg>)";

// Each call builds a new menu with the same command ids: one for the menu bar, one for the
// drop-down button and one for the popup picture. The entries cover a checked, a greyed and a
// nested case, so one picture shows how each is drawn.
BCMenu* BuildFileMenu(QWidget* parent)
{
    auto* menu = new BCMenu(QStringLiteral("文件(&F)"), parent);
    menu->AppendODMenu(QStringLiteral("新建(&N)\tCtrl+N"), 0, 57600);
    menu->AppendODMenu(QStringLiteral("打开(&O)...\tCtrl+O"), 0, 57601);
    menu->AppendODMenu(QStringLiteral("保存(&S)\tCtrl+S"), 0, 57603);
    menu->AppendODMenu(QString(), 0, 0);
    menu->AppendODMenu(QStringLiteral("更改文件时间戳(&T)...\tCtrl+F4"), 0, 32848);
    menu->AppendODMenu(QStringLiteral("显示/隐藏目录"), BCMenu::kChecked, 32867);
    menu->AppendODMenu(QStringLiteral("刷新文件(&R)\tF5"), BCMenu::kGrayed, 32774);
    auto* recent = new BCMenu;
    recent->AppendODMenu(QStringLiteral("照片.kvn"), 0, 33001);
    menu->AppendPopup(QStringLiteral("最近的收藏"), recent);
    menu->AppendODMenu(QString(), 0, 0);
    menu->AppendODMenu(QStringLiteral("首选项(&P)...\tCtrl+F12"), 0, 1376);
    QPixmap icon(16, 16);
    // A new pixmap has undefined contents. Without the fill, the margin and the corners outside
    // the rounded square would show stray pixels.
    icon.fill(Qt::transparent);
    {
        // The painter lives in a block of its own, so it has let go of the pixmap before the icons
        // are made from it. The square covers pixels 1 to 14 and leaves a margin of one pixel on
        // each side.
        QPainter p(&icon);
        p.setBrush(QColor(0x3a, 0x7b, 0xd5));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRect(1, 1, 14, 14), 3, 3);
    }
    // The ids must match entries appended above, here the open command and the preferences. The
    // other entries get no icon, so the picture shows both kinds in one menu.
    menu->ModifyODMenu(57601, QIcon(icon));
    menu->ModifyODMenu(1376, QIcon(icon));
    return menu;
}

/// The stand-in main window: menu bar, caption, edits, check boxes, a splitter with a tree and a
/// table with a header, skinned buttons and the skinned status bar.
class StandInMainWindow : public QMainWindow
{
public:
    // Builds the window once, without regard to the theme. The theme-dependent colours and button
    // sections are set by FollowTheme, which needs the skin pointer fetched here.
    StandInMainWindow()
    {
        menuBar()->addMenu(BuildFileMenu(this));
        menuBar()->addMenu(new BCMenu(QStringLiteral("编辑(&E)"), this));
        menuBar()->addMenu(new BCMenu(QStringLiteral("帮助(&H)"), this));
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        layout->addWidget(new CSYGradientStatic(QStringLiteral("Korvane 重命名")));
        auto* splitter = new QSplitter;
        auto* tree = new QTreeWidget;
        tree->setHeaderHidden(true);
        // An item made with a parent adds itself to it, so no further call is needed to put these
        // three rows into the tree.
        auto* home = new QTreeWidgetItem(tree, {QStringLiteral("主文件夹")});
        new QTreeWidgetItem(home, {QStringLiteral("图片")});
        new QTreeWidgetItem(home, {QStringLiteral("音乐")});
        // Comes after the child items, since it opens the branches that exist at the time of the
        // call.
        tree->expandAll();
        auto* table = new QTableWidget(4, 3);
        table->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("新名称"), QStringLiteral("大小")});
        const char* names[] = {"IMG_0001.jpg", "IMG_0002.jpg", "假期.png", "notes.txt"};
        for (int row = 0; row < 4; ++row) {
            table->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(names[row])));
            // Row 0 gives 2024-05-01.jpg and row 3 gives 2024-05-04.jpg; the size column runs 120,
            // 240, 360 and 480 KB.
            table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("2024-05-0%1.jpg").arg(row + 1)));
            table->setItem(row, 2, new QTableWidgetItem(QStringLiteral("%1 KB").arg(120 * (row + 1))));
        }
        // One selected row between plain ones puts the selection colours next to the normal ones.
        table->selectRow(1);
        // This only places the arrow. Sorting is not switched on for the table, so the rows stay
        // in the order in which they were entered.
        table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
        table->horizontalHeader()->setSortIndicatorShown(true);
        splitter->addWidget(tree);
        splitter->addWidget(table);
        splitter->setSizes({120, 360});
        layout->addWidget(splitter, 1);
        auto* group = new QGroupBox(QStringLiteral("替换 (3)"));
        auto* form = new QFormLayout(group);
        form->addRow(QStringLiteral("替换:"), new QLineEdit(QStringLiteral("IMG_")));
        // Left without text, because the placeholder is drawn only while the edit is empty.
        auto* with = new QLineEdit;
        with->setPlaceholderText(QStringLiteral("替换为"));
        form->addRow(QStringLiteral("为:"), with);
        auto* options = new QHBoxLayout;
        // The three boxes show three states: checked, unchecked and disabled.
        auto* match = new CCheckboxCustom(QStringLiteral("区分大小写"));
        match->SetCheck(1);
        options->addWidget(match);
        options->addWidget(new CCheckboxCustom(QStringLiteral("仅第一个")));
        auto* off = new CCheckboxCustom(QStringLiteral("正则"));
        off->setEnabled(false);
        options->addWidget(off);
        form->addRow(options);
        layout->addWidget(group);
        layout->addWidget(new CSeparator(QStringLiteral("操作")));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* preview = new CButtonST(QStringLiteral("预览"));
        auto* rename = new CButtonST(QStringLiteral("重命名"));
        auto* open = new CButtonST(QStringLiteral("打开"));
        // The button gets a menu of its own rather than sharing the one in the menu bar.
        open->SetDropDownMenu(BuildFileMenu(this));
        for (CButtonST* b : {preview, rename, open}) {
            b->setMinimumSize(90, 28);
            buttons->addWidget(b);
        }
        layout->addLayout(buttons);
        setCentralWidget(central);
        statusBar()->addWidget(new QLabel(QStringLiteral("就绪")), 1);
        statusBar()->addPermanentWidget(new QLabel(QStringLiteral("4 个项目")));
        // The first call of statusBar() creates the bar, so a skin can be fetched for it here. The
        // pointer is kept for FollowTheme.
        skin = CStatusBarSkin::GetSkin(statusBar());
        skin->doubleBuffered = true;
        resize(640, 520);
    }

    // Reads g_DarkMode, so it must run after each SetDarkMode and before the window is grabbed.
    void FollowTheme()
    {
        // What the main window does at start: the status-bar colours of the theme, and the
        // main window's own button section in the light theme.
        if (g_DarkMode) {
            // Colours are written as 0xBBGGRR: 0x463630 is red 0x30, green 0x36 and blue 0x46.
            skin->backgroundColor = 0x463630;
            skin->shadowColor = skin->highlightColor = 0xB2B2B2;
        } else {
            skin->ResetColours();
        }
        // The search goes through all levels of children. It runs in both themes, so the section
        // name set for the light theme is cleared again in the dark one.
        for (CButtonST* b : findChildren<CButtonST*>())
            b->SetSkinSection(g_DarkMode ? QString() : QStringLiteral("defaultbutton_maindlg"));
    }

    CStatusBarSkin* skin = nullptr;
};

// Nothing is connected to these controls; they only show their states. The dialog lives through
// both passes of the test, so its second picture shows it after a switch.
class OptionsDialog : public CDialogDarkMode
{
public:
    OptionsDialog()
    {
        setWindowTitle(QStringLiteral("更改文件时间戳"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new CSYGradientStatic(QStringLiteral("更改文件时间戳")));
        auto* form = new QFormLayout;
        auto* mode = new QComboBox;
        mode->addItems({QStringLiteral("不更改"), QStringLiteral("设置为"), QStringLiteral("偏移")});
        form->addRow(QStringLiteral("创建时间:"), mode);
        form->addRow(QStringLiteral("修改时间:"), new QLineEdit(QStringLiteral("2024-05-01 12:00:00")));
        auto* disabled = new QLineEdit(QStringLiteral("无法设置"));
        // A disabled edit below an enabled one, for comparing the two text and background colours.
        disabled->setEnabled(false);
        form->addRow(QStringLiteral("访问时间:"), disabled);
        auto* offset = new QSpinBox;
        // One hour back or forward, in seconds as the label says.
        offset->setRange(-3600, 3600);
        offset->setValue(30);
        form->addRow(QStringLiteral("偏移（秒）:"), offset);
        layout->addLayout(form);
        layout->addWidget(new CSeparator(QStringLiteral("拍摄日期")));
        layout->addWidget(new QRadioButton(QStringLiteral("来自创建时间")));
        auto* second = new QRadioButton(QStringLiteral("来自修改时间"));
        // Radio buttons with the same parent exclude each other, so checking this one leaves the
        // first unchecked and the picture shows both states.
        second->setChecked(true);
        layout->addWidget(second);
        layout->addWidget(new QCheckBox(QStringLiteral("包括子文件夹")));
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        layout->addWidget(box);
        resize(380, 360);
    }
};

class PreviewDialog : public CDialogDarkModeResizable
{
public:
    PreviewDialog()
    {
        setWindowTitle(QStringLiteral("预览"));
        auto* layout = new QVBoxLayout(this);
        auto* table = new QTableWidget(5, 2);
        table->setHorizontalHeaderLabels({QStringLiteral("旧名称"), QStringLiteral("新名称")});
        for (int row = 0; row < 5; ++row) {
            table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("IMG_000%1.jpg").arg(row)));
            table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("假期 %1.jpg").arg(row)));
        }
        // Lets the second column take up the rest of the width, so no empty strip is left beside
        // the header sections.
        table->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(table);
        auto* notes = new QPlainTextEdit(QStringLiteral("5 个项目将被重命名。"));
        // Keeps the text box low, so that the table gets the remaining height.
        notes->setMaximumHeight(60);
        layout->addWidget(notes);
        layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
        resize(420, 320);
    }
};

class AboutDialog : public CBitmapDialog
{
public:
    // The logo file must be complete on disk before this runs, as the path is handed to the image
    // control right here.
    explicit AboutDialog(const QString& logoPath)
    {
        setWindowTitle(QStringLiteral("关于 Korvane"));
        SetSkinSection(QStringLiteral("aboutdlg"));
        auto* layout = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        auto* logo = new CWndImage(this);
        logo->setFixedSize(72, 72);
        logo->LoadSvgFile(logoPath, 4);
        row->addWidget(logo);
        // Rich text with a link, so the picture also shows the link colour on the background of
        // this window.
        auto* text =
            new QLabel(QStringLiteral("<b>Korvane 0.1</b><br>批量重命名文件和文件夹<br><a href=\"#\">主页</a>"));
        row->addWidget(text, 1);
        layout->addLayout(row);
        layout->addWidget(new CSeparator(QStringLiteral("**Sep**")));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* ok = new CButtonST(QStringLiteral("确定"));
        ok->setMinimumSize(90, 28);
        buttons->addWidget(ok);
        layout->addLayout(buttons);
        resize(360, 190);
    }
};

/// Light and dark pictures of each window, written side by side.
class PictureSheet
{
public:
    explicit PictureSheet(QString folder)
        : m_folder(std::move(folder))
    {}

    // Pictures of one name end up on one sheet, from left to right in the order of the calls.
    void Add(const QString& name, const QImage& picture) { m_pictures[name].append(picture); }
    // Shows the widget and leaves it open, so callers hide short-lived dialogs themselves. The
    // events are processed before the grab so that pending layout and paint work is done first.
    void Add(QWidget& widget, const QString& name)
    {
        widget.show();
        QApplication::processEvents();
        Add(name, widget.grab().toImage());
    }

    // Makes one PNG for each name. Two pictures of 640 by 520 give a sheet of 1296 by 520, with
    // the second one drawn at x = 648.
    void Write() const
    {
        for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it) {
            int width = 0;
            int height = 0;
            for (const QImage& picture : it.value()) {
                // The 8 pixels are the gap after each picture, the last one included. The drawing
                // loop below must advance by the same amount.
                width += picture.width() + 8;
                height = std::max(height, picture.height());
            }
            QImage sheet(width, height, QImage::Format_RGB32);
            // The loud colour marks the gaps and the space below shorter pictures, so neither is
            // mistaken for part of a window.
            sheet.fill(Qt::magenta);
            QPainter painter(&sheet);
            int x = 0;
            for (const QImage& picture : it.value()) {
                painter.drawImage(x, 0, picture);
                x += picture.width() + 8;
            }
            painter.end();
            // A sheet that can't be saved fails the test, but the loop goes on and the others are
            // still written.
            EXPECT_TRUE(sheet.save(QDir(m_folder).filePath(it.key() + QStringLiteral(".png"))));
        }
    }

private:
    QString m_folder;
    // The key is the file name without its extension, the list the pictures in the order they were
    // added.
    QMap<QString, QList<QImage>> m_pictures;
};

} // namespace

TEST_F(ThemeTest, PicturesOfTheThemedWindows)
{
    const QString folder = qEnvironmentVariable("KORVANE_THEME_PICTURES");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_THEME_PICTURES to a folder to write the pictures";
    QDir().mkpath(folder);
    // The folder and the logo in it are deleted when the test ends, so they outlive the about
    // window that is given the path.
    QTemporaryDir dir;
    const QString logoPath = dir.filePath(QStringLiteral("标志.svg"));
    {
        // The block closes the file, which flushes it, before the path is passed on for loading.
        QFile logo(logoPath);
        ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
        // This overload writes up to the terminating null, which therefore does not get into the
        // file.
        logo.write(kLogo);
    }
    // Set before the first menu is built, which already happens in the constructor of the main
    // window.
    g_MenuIconWidth = g_MenuIconHeight = 16;
    BuildPreferenceTable();
    // These four windows and the menu are made once and stay alive while the theme switches,
    // unlike the dialogs made inside the loop.
    StandInMainWindow window;
    OptionsDialog options;
    PreviewDialog preview;
    AboutDialog about(logoPath);
    BCMenu* menu = BuildFileMenu(&window);
    PictureSheet sheet(folder);
    // Light goes first and so stands on the left of each sheet, dark on the right.
    for (const bool dark : {false, true}) {
        CThemeManager::Instance().SetDarkMode(dark);
        // Set again after the switch, so that both pictures are taken with the same icon size.
        g_MenuIconWidth = g_MenuIconHeight = 16;
        window.FollowTheme();
        sheet.Add(window, QStringLiteral("mainwindow"));
        sheet.Add(options, QStringLiteral("options"));
        sheet.Add(preview, QStringLiteral("preview"));
        sheet.Add(about, QStringLiteral("about"));
        // popup() returns at once, where exec() would wait for a choice. The menu is grabbed by
        // hand because Add would use show() and highlight no entry.
        menu->popup(QPoint(0, 0));
        // Highlights the second entry, the open command, which is one of the two with an icon.
        menu->setActiveAction(menu->actions().at(1));
        QApplication::processEvents();
        sheet.Add(QStringLiteral("menu"), menu->grab().toImage());
        menu->hide();

        // The program's dialogs as they are made in the theme in use.
        CChangeTimestamp timestamps;
        sheet.Add(timestamps, QStringLiteral("dialog-timestamps"));
        timestamps.hide();
        CChangeAttributes attributes;
        sheet.Add(attributes, QStringLiteral("dialog-attributes"));
        attributes.hide();
        CAboutDlg programAbout;
        sheet.Add(programAbout, QStringLiteral("dialog-about"));
        programAbout.hide();

        // The preferences dialog takes the theme's colours when it is made.
        CGridDialogQuestions preferences;
        // Filled in before the dialog is added, since Add takes the picture at once.
        preferences.LoadValues();
        sheet.Add(preferences, QStringLiteral("preferences"));
        preferences.hide();

        CJavaScriptDialog script;
        script.SetScriptText(QStringLiteral("newName = name.replace(/IMG_/, \"假期 \") + counter;"));
        script.SetSampleText(QStringLiteral("IMG_0001.jpg"));
        script.resize(620, 520);
        sheet.Add(script, QStringLiteral("scriptdialog"));
        script.hide();

        // The program's own message box, grabbed while it waits for an answer.
        QTimer::singleShot(0, [&sheet] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                sheet.Add(QStringLiteral("messagebox"), box->grab().toImage());
                box->close();
            }
        });
        // Only the file name is escaped: a<b>&c.jpg must appear literally, while the tags around
        // it are meant as markup.
        ShowAutoHeightMessageBox(QStringLiteral("文件 <b>") + HtmlEscape(QStringLiteral("a<b>&c.jpg")) +
                                     QStringLiteral("</b> 已存在。<br>要覆盖它吗？"),
                                 0x48000023);
    }
    // Comes after both passes, because a sheet needs the light and the dark picture together.
    sheet.Write();
}
