/*
 * Checks the functions that name and classify widgets, read texts and colours, keep a window on
 * the screen, and hide or shift groups of dialog controls. The tests build real widgets, so a
 * QApplication must exist before they run. Many cases are table rows run through the same checks,
 * with null and empty input among them. The layout tests share a fixture whose dialog holds four
 * sibling controls, reached by position and by the id kept in the object name; later steps in a
 * test build on the geometry that earlier ones left.
 */
#include "app/ui/childlayout.h"
#include "app/ui/windowclass.h"
#include "app/ui/windowfunctions.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeView>

#include <functional>
#include <map>
#include <memory>

namespace
{

TEST(WindowClassTest, NamesAndEditControls)
{
    QPushButton button;
    QLineEdit line;
    QTextEdit rich;
    QPlainTextEdit plain;
    QComboBox combo;
    EXPECT_EQ(GetWindowClassName(&button), QStringLiteral("qpushbutton"));
    EXPECT_EQ(GetWindowClassName(nullptr), QString());
    EXPECT_TRUE(IsEditControl(&line));
    EXPECT_TRUE(IsEditControl(&rich));
    EXPECT_TRUE(IsEditControl(&plain));
    EXPECT_FALSE(IsEditControl(&combo));
    EXPECT_FALSE(IsEditControl(static_cast<QObject*>(nullptr)));
    EXPECT_TRUE(IsRichEditControl(&rich));
    EXPECT_FALSE(IsRichEditControl(&line));
    EXPECT_TRUE(IsComboBox(&combo));
    // The overload for names accepts native edit class names as well as Qt ones.
    for (const char* name : {"Edit", "RichEdit50W", "richedit", "QLineEdit"})
        EXPECT_TRUE(IsEditControl(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(IsEditControl(QStringLiteral("ComboBox")));
}

TEST(WindowClassTest, ClassNamesMatchAndStandardControls)
{
    struct Row
    {
        QString first, second;
        bool match, frame;
    };
    // NamesMatch compares whole names without regard to case and finds no match between two empty
    // ones. IsFrameClassName also accepts a first name that merely begins with the second, so
    // MfcFrameMDI counts as MfcFrame but not the other way round; an empty second name matches
    // nothing, although every string begins with it.
    const Row rows[] = {
        {"Button", "button", true, true},
        {"", "", false, false},
        {"Edit", "", false, false},
        {"MfcFrameMDI", "MfcFrame", false, true},
        {"mfcframemini", "MFCFRAME", false, true},
        {"MfcFrame", "MfcFrameMDI", false, false},
        {"MfcSplitter", "MfcFrame", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first.toStdString() + " / " + row.second.toStdString());
        EXPECT_EQ(NamesMatch(row.first, row.second), row.match);
        EXPECT_EQ(IsFrameClassName(row.first, row.second), row.frame);
    }

    struct Standard
    {
        const char* name;
        bool standard;
    };
    // Case does not matter here either: BUTTON and qlineedit both count. An empty name is not
    // standard.
    const Standard standards[] = {
        {"BUTTON", true},     {"shell embedding", true},   {"#32770", false},      {"QPushButton", true},
        {"qlineedit", true},  {"QDialog", false},          {"QMainWindow", false}, {"", false},
        {"QTreeView", false}, {"qcomboboxlistview", true},
    };
    for (const Standard& row : standards)
        EXPECT_EQ(IsStandardControlClass(QString::fromLatin1(row.name)), row.standard) << row.name;
    EXPECT_GT(GetStandardClassCount(), 27);
}

TEST(WindowClassTest, KindsOfWidgets)
{
    QMainWindow main;
    QMainWindow mdiMain;
    // The QMdiArea as central widget is what makes mdiMain an mfcframemdi, where main is a plain
    // mfcframe.
    auto* area = new QMdiArea;
    mdiMain.setCentralWidget(area);
    QMdiSubWindow* sub = area->addSubWindow(new QWidget);
    auto* docked = new QDockWidget;
    main.addDockWidget(Qt::LeftDockWidgetArea, docked);
    auto* floating = new QDockWidget;
    main.addDockWidget(Qt::RightDockWidgetArea, floating);
    // Floating makes the dock a window of its own: it no longer counts as a child and becomes
    // mfcframeminidock, while the attached one is mfcdialogbar.
    floating->setFloating(true);
    QDialog dialog;
    auto* push = new QPushButton(&dialog);
    auto* defaultPush = new QPushButton(&dialog);
    defaultPush->setDefault(true);
    auto* toggle = new QPushButton(&dialog);
    // A checkable push button acts as a toggle, so its type is kAutoCheckBoxType, the same as for
    // a two-state check box.
    toggle->setCheckable(true);
    auto* check = new QCheckBox(&dialog);
    auto* triState = new QCheckBox(&dialog);
    triState->setTristate(true);
    auto* radio = new QRadioButton(&dialog);
    auto* group = new QGroupBox(&dialog);
    auto* label = new QLabel(&dialog);
    auto* list = new QListWidget(&dialog);
    list->addItem(QStringLiteral("plain"));
    auto* checkList = new QListWidget(&dialog);
    auto* item = new QListWidgetItem(QStringLiteral("checked"), checkList);
    // An item with a check state turns its list into a checklistbox; the other list has an item
    // without one.
    item->setCheckState(Qt::Unchecked);
    auto* tree = new QTreeView(&dialog);
    auto* splitter = new QSplitter(&dialog);
    auto* menuBar = new QMenuBar(&dialog);
    // Qt::Tool alone makes this bare QWidget an mfcframemini; the window after it, without the
    // flag, keeps its own class name.
    QWidget tool(nullptr, Qt::Tool);
    QWidget plain;

    struct Row
    {
        const QObject* widget;
        const char* className;
        const char* classEx;
        bool standard, isDialog, child;
        int buttonType;
    };
    // className is the plain class and classEx the finer kind, which can depend on state or role,
    // as for lists with check boxes and floating docks. Where no finer kind applies, classEx
    // repeats className, as for the dialog. The null row expects empty names, false and
    // kNotAButton.
    const Row rows[] = {
        {push, "qpushbutton", "qpushbutton", true, false, true, kPushButtonType},
        {defaultPush, "qpushbutton", "qpushbutton", true, false, true, kDefaultPushButtonType},
        {toggle, "qpushbutton", "qpushbutton", true, false, true, kAutoCheckBoxType},
        {check, "qcheckbox", "qcheckbox", true, false, true, kAutoCheckBoxType},
        {triState, "qcheckbox", "qcheckbox", true, false, true, kAutoThreeStateType},
        {radio, "qradiobutton", "qradiobutton", true, false, true, kAutoRadioButtonType},
        {group, "qgroupbox", "qgroupbox", true, false, true, kGroupBoxType},
        {label, "qlabel", "qlabel", true, false, true, kNotAButton},
        {list, "qlistwidget", "qlistwidget", true, false, true, kNotAButton},
        {checkList, "qlistwidget", "checklistbox", true, false, true, kNotAButton},
        {tree, "qtreeview", "mfcview", false, false, true, kNotAButton},
        {&mdiMain, "qmainwindow", "mfcframemdi", false, false, false, kNotAButton},
        {sub, "qmdisubwindow", "mfcframemdichild", false, false, true, kNotAButton},
        {floating, "qdockwidget", "mfcframeminidock", false, false, false, kNotAButton},
        {&tool, "qwidget", "mfcframemini", false, false, false, kNotAButton},
        {&main, "qmainwindow", "mfcframe", false, false, false, kNotAButton},
        {splitter, "qsplitter", "mfcsplitter", false, false, true, kNotAButton},
        {docked, "qdockwidget", "mfcdialogbar", false, false, true, kNotAButton},
        {menuBar, "qmenubar", "afxcontrolbar", false, false, true, kNotAButton},
        {&dialog, "qdialog", "qdialog", false, true, false, kNotAButton},
        {&plain, "qwidget", "qwidget", false, false, false, kNotAButton},
        {nullptr, "", "", false, false, false, kNotAButton},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.classEx);
        EXPECT_EQ(GetWindowClassName(row.widget), QString::fromLatin1(row.className));
        EXPECT_EQ(GetClassEx(row.widget), QString::fromLatin1(row.classEx));
        EXPECT_EQ(IsStandardControl(row.widget), row.standard);
        EXPECT_EQ(IsDialog(row.widget), row.isDialog);
        EXPECT_EQ(IsChildWindow(row.widget), row.child);
        EXPECT_EQ(GetButtonType(row.widget), row.buttonType);
        // A real widget must answer to its own name; for null the expected name is empty, and the
        // answer must still be false.
        EXPECT_EQ(IsClass(row.widget, QString::fromLatin1(row.className)), row.widget != nullptr);
        EXPECT_EQ(IsClassEx(row.widget, QString::fromLatin1(row.classEx)), row.widget != nullptr);
        EXPECT_EQ(IsClassEx(row.widget, QStringLiteral("MfcWnd")), row.widget != nullptr);
    }

    // A kind name asks for the kind, whatever GetClassEx named first.
    EXPECT_TRUE(IsClassEx(&mdiMain, QStringLiteral("MfcFrame")));
    EXPECT_TRUE(IsClassEx(floating, QStringLiteral("mfcdialogbar")));
    EXPECT_FALSE(IsClassEx(push, QStringLiteral("MfcView")));
    EXPECT_FALSE(IsClassEx(&main, QStringLiteral("MfcSplitter")));
    EXPECT_FALSE(IsClass(push, QString()));
}

TEST(WindowClassTest, CommonDialogsByKind)
{
    QFontDialog font;
    QColorDialog colour;
    QFileDialog file;
    QDialog plain;
    QPushButton button;
    struct Row
    {
        const char* what;
        const QObject* widget;
        int kind; ///< the one kind it is, 0 for none
    };
    const Row rows[] = {
        {"font", &font, kFontDialogKind}, {"colour", &colour, kColourDialogKind},
        {"file", &file, kFileDialogKind}, {"plain dialog", &plain, 0},
        {"button", &button, 0},           {"none", nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Trying a range of kinds shows that each dialog answers to its own and to no other tried
        // here. At kind 0 the rows marked 0 would compare equal, so the second half of the
        // condition turns that into false.
        for (int kind = -1; kind <= 8; ++kind)
            EXPECT_EQ(IsCommonDialog(row.widget, kind), kind == row.kind && row.kind != 0) << kind;
    }
}

TEST(WindowFunctionsTest, FontsTextsAndTheLevelBox)
{
    EXPECT_TRUE(IsFontInstalled(QStringLiteral("DejaVu Sans")));
    EXPECT_FALSE(IsFontInstalled(QString()));
    EXPECT_FALSE(IsFontInstalled(QString(32, u'x')));

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Title"));
    auto* box = new QLineEdit(&dialog);
    EXPECT_EQ(GetWindowTextString(&dialog), QStringLiteral("Title"));
    EXPECT_EQ(GetWindowTextString(nullptr), QString());

    struct Row
    {
        const char* text;
        unsigned value;
    };
    // Reading works like atoi: leading blanks and a sign are accepted, text after the digits is
    // ignored, and no digits give 0. A negative number wraps, so -3 becomes 4294967293 with a
    // 32-bit unsigned.
    const Row rows[] = {{"12", 12}, {"  -3x", unsigned(-3)}, {"+7 levels", 7}, {"abc", 0}, {"", 0}};
    for (const Row& row : rows) {
        box->setText(QString::fromLatin1(row.text));
        // Starting at 99 makes sure that the zeros for abc and the empty text were really stored.
        unsigned value = 99;
        DDX_RecursionLevel(box, true, value);
        EXPECT_EQ(value, row.value) << row.text;
    }
    unsigned level = 4;
    // With false the transfer goes from the variable to the box; true above went the other way.
    DDX_RecursionLevel(box, false, level);
    EXPECT_EQ(box->text(), QStringLiteral("4"));
    EXPECT_EQ(GetWindowTextString(box), QStringLiteral("4"));
}

TEST(WindowFunctionsTest, SolidObjectColourOnlyForSolidBrushes)
{
    struct Row
    {
        const char* what;
        QBrush brush;
        ColorRef colour;
    };
    // ColorRef keeps red in the lowest byte: red 0x12, green 0x34 and blue 0x56 become 0x563412.
    // Alpha has no place in it, and an HSV colour is converted first, pure red giving 0x0000FF. A
    // missing brush, a hatch or a gradient yields kNoSolidColour.
    const Row rows[] = {
        {"solid", QBrush(QColor(0x12, 0x34, 0x56)), 0x563412},
        {"solid, alpha dropped", QBrush(QColor(1, 2, 3, 10)), 0x030201},
        {"solid from HSV", QBrush(QColor::fromHsv(0, 255, 255)), 0x0000FF},
        {"white", QBrush(Qt::white), 0xFFFFFF},
        {"no brush", QBrush(), kNoSolidColour},
        {"hatched", QBrush(Qt::red, Qt::Dense4Pattern), kNoSolidColour},
        {"gradient", QBrush(QLinearGradient(0, 0, 1, 1)), kNoSolidColour},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GetSolidObjectColour(row.brush), row.colour) << row.what;
}

TEST(WindowFunctionsTest, KeepWindowOnScreenMovesOnlyWindowsThatStickOut)
{
    QDialog dialog;
    dialog.resize(200, 100);
    dialog.show();
    const QRect area = GetMonitorWorkArea(&dialog);
    ASSERT_FALSE(area.isEmpty());
    dialog.move(area.topLeft() + QPoint(10, 10));
    EXPECT_FALSE(KeepWindowOnScreen(&dialog));
    // Now 50 pixels stick out on the left and 40 at the top; the return value tells that the
    // window was moved.
    dialog.move(area.topLeft() - QPoint(50, 40));
    EXPECT_TRUE(KeepWindowOnScreen(&dialog));
    EXPECT_TRUE(area.contains(dialog.frameGeometry()));
}

/// A dialog with a frame (id 100) holding two controls, and one control outside it.
class ChildLayoutTest : public ::testing::Test
{
protected:
    // The two inside controls lie within the frame's rectangle but are siblings of it, not
    // children, so position alone ties them to it. Showing comes last because Qt shows existing
    // children with their parent, while a child added to a visible parent stays hidden until it is
    // shown itself.
    void SetUp() override
    {
        m_dialog = std::make_unique<QDialog>();
        m_dialog->resize(400, 300);
        m_frame = Add(100, QRect(10, 10, 200, 100));
        m_inside1 = Add(101, QRect(20, 30, 80, 20));
        m_inside2 = Add(102, QRect(110, 30, 80, 20));
        m_outside = Add(200, QRect(10, 200, 80, 20));
        m_dialog->show();
    }

    QWidget* Add(int id, const QRect& rect)
    {
        auto* widget = id == 100 ? static_cast<QWidget*>(new QGroupBox(m_dialog.get()))
                                 : static_cast<QWidget*>(new QPushButton(m_dialog.get()));
        // The id lives in the object name as decimal text, which is where the layout functions get
        // their numbers from.
        widget->setObjectName(QString::number(id));
        widget->setGeometry(rect);
        return widget;
    }

    // Owns the controls through Qt's parent link; the raw pointers below dangle once it is
    // replaced, so SetUp sets them anew.
    std::unique_ptr<QDialog> m_dialog;
    QWidget* m_frame = nullptr;
    QWidget* m_inside1 = nullptr;
    QWidget* m_inside2 = nullptr;
    QWidget* m_outside = nullptr;
};

TEST_F(ChildLayoutTest, HideAndShowAFrameRestoresEveryControl)
{
    const QRect before1 = m_inside1->geometry();
    ASSERT_TRUE(HideControlsInFrame(m_dialog.get(), 100));
    for (QWidget* w : {m_frame, m_inside1, m_inside2})
        EXPECT_TRUE(w->isHidden());
    // Hidden controls are also moved 4000 pixels down, out of the dialog. Showing must therefore
    // find them at the displaced position and move them back by the same amount.
    EXPECT_EQ(m_inside1->geometry(), before1.translated(0, 4000));
    EXPECT_FALSE(m_outside->isHidden());
    EXPECT_EQ(m_outside->geometry(), QRect(10, 200, 80, 20));

    ASSERT_TRUE(ShowControlsInFrame(m_dialog.get(), 100));
    for (QWidget* w : {m_frame, m_inside1, m_inside2})
        EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(m_inside1->geometry(), before1);
    EXPECT_EQ(m_frame->geometry(), QRect(10, 10, 200, 100));

    EXPECT_FALSE(HideControlsInFrame(m_dialog.get(), 999));
    EXPECT_FALSE(m_frame->isHidden());
}

TEST_F(ChildLayoutTest, ShiftCollectsWhatItMovedAndOffsetMovesExactlyThose)
{
    std::vector<int> moved;
    const std::vector<int> exclude = {102};
    ChildLayoutRequest request;
    request.parent = m_dialog.get();
    request.mode = ChildLayoutRequest::kShift;
    // The clip covers y 0 to 119: it reaches the frame and both inside controls, but not the
    // control at y 200. Control 102 drops out through the exclude list, so 100 and 101 remain.
    request.clip = QRect(0, 0, 400, 120);
    request.offset = QPoint(0, 50);
    request.ids = &moved;
    request.exclude = &exclude;
    LayoutControls(request);
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, (std::vector<int>{100, 101}));
    EXPECT_EQ(m_inside1->y(), 80);
    EXPECT_EQ(m_inside2->y(), 30);
    EXPECT_EQ(m_outside->y(), 200);

    OffsetControls(m_dialog.get(), moved, QPoint(0, -50));
    EXPECT_EQ(m_inside1->y(), 30);
    EXPECT_EQ(m_frame->y(), 10);
    // An empty id list moves nothing, unlike an empty rectangle, which LayoutControlsInRect takes
    // to mean all controls.
    std::vector<int> none;
    OffsetControls(m_dialog.get(), none, QPoint(5, 5));
    EXPECT_EQ(m_outside->pos(), QPoint(10, 200));
    EXPECT_FALSE(LayoutChildControls(m_inside1, nullptr));
}

TEST_F(ChildLayoutTest, RectAndPreparedFormsActOnTheControlsTheyReach)
{
    const std::vector<int> exclude = {102};
    struct Row
    {
        const char* what;
        // Takes the dialog and the frame as arguments because both are rebuilt for each row, after
        // the table is made.
        std::function<void(QDialog*, QWidget* frame, std::vector<int>& ids)> act;
        std::vector<int> collected; ///< sorted
        std::vector<int> moved;     ///< by (0, 50)
        std::vector<int> hidden;
    };
    const Row rows[] = {
        {"rect with an exclusion",
         [&](QDialog* d, QWidget*, std::vector<int>& ids) {
             LayoutControlsInRect(d, QRect(0, 0, 400, 120), QPoint(0, 50), &ids, &exclude);
         },
         {100, 101},
         {100, 101},
         {}},
        {"empty rect: every control",
         [](QDialog* d, QWidget*, std::vector<int>& ids) {
             LayoutControlsInRect(d, QRect(), QPoint(0, 50), &ids, nullptr);
         },
         {100, 101, 102, 200},
         {100, 101, 102, 200},
         {}},
        {"prepared, clipped by the frame",
         [](QDialog* d, QWidget* frame, std::vector<int>& ids) {
             // Neither parent nor clip is set: the dialog argument serves as parent and the frame
             // passed below supplies the clip, so the frame and the two controls inside it are
             // hidden.
             ChildLayoutRequest request;
             request.mode = ChildLayoutRequest::kHide;
             request.ids = &ids;
             LayoutControls(d, request, frame);
         },
         {100, 101, 102},
         {},
         {100, 101, 102}},
        {"prepared with its own clip",
         [](QDialog* d, QWidget*, std::vector<int>& ids) {
             ChildLayoutRequest request;
             request.mode = ChildLayoutRequest::kShift;
             request.offset = QPoint(0, 50);
             // The clip spans x 0 to 49 and y 190 to 239, while control 200 spans x 10 to 89. A
             // partial overlap is enough to be reached.
             request.clip = QRect(0, 190, 50, 50);
             request.ids = &ids;
             ids = {7}; // emptied first
             LayoutControls(d, request);
         },
         {200},
         {200},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // SetUp runs again so that each row starts from fresh positions; it destroys the previous
        // dialog, so the map must be filled after it.
        SetUp();
        const std::map<int, QWidget*> controls = {{100, m_frame}, {101, m_inside1}, {102, m_inside2}, {200, m_outside}};
        std::map<int, QRect> before;
        for (const auto& [id, widget] : controls)
            before[id] = widget->geometry();
        std::vector<int> ids;
        row.act(m_dialog.get(), m_frame, ids);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, row.collected);
        for (const auto& [id, widget] : controls) {
            const bool moved = std::find(row.moved.begin(), row.moved.end(), id) != row.moved.end();
            const bool hidden = std::find(row.hidden.begin(), row.hidden.end(), id) != row.hidden.end();
            EXPECT_EQ(widget->geometry(), before[id].translated(0, moved ? 50 : hidden ? 4000 : 0)) << id;
            EXPECT_EQ(widget->isHidden(), hidden) << id;
        }
    }
}

} // namespace
