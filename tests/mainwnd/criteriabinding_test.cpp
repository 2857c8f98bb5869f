/*
 * Checks that the criteria panels and the one criteria value in the session stay in step, in both
 * directions. A test acts on a control found by its numeric object name, then reads the value, the
 * other controls and the signals the binding sent. An edit in a panel writes the value and sends
 * CriteriaChanged with the panel's id, while the filters use FiltersChanged; setting a whole value
 * moves the controls and sends neither. The controls must exist before Bind() is called, since it
 * looks them up in the window.
 */
#include "mainwnd/criteriabinding.h"

#include "mainwnd/criteriapanels.h"
#include "session/renamesession.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace
{

// The members are public because the lambdas in the first test reach them through a
// CriteriaBindingTest reference, which protected access would forbid from the derived test class.
class CriteriaBindingTest : public ::testing::Test
{
public:
    CriteriaBindingTest()
        : binding(session)
    {
        // The band has to be built before the next line, as the binding can only find controls
        // that are already in the window.
        BuildCriteriaBand(&window);
        binding.Bind(&window);
    }
    // Looks up by object name, which is the id in decimal, and by type, so an id held by another
    // kind of widget counts as not found.
    template <typename T>
    T* Control(int id)
    {
        T* widget = window.findChild<T*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    // Replaces the text as a user would: the keys arrive one by one, so the value passes through
    // each shorter text and a long one can send several signals.
    void Type(int id, const QString& text)
    {
        QLineEdit* edit = Control<QLineEdit>(id);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // setCurrentIndex() alone does not send activated(), which Qt keeps for a choice made by the
    // user, so it is sent by hand.
    void Choose(int id, int index)
    {
        QComboBox* combo = Control<QComboBox>(id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // The order of these members is needed: the value refers into the session and the binding
    // takes the session, so both come after it. The binding is destroyed first, while window and
    // session still exist.
    QWidget window;
    CRenameSession session;
    /// The criteria the panels write, through the session.
    const KorvaneCriteria& value = session.Criteria();
    CCriteriaBinding binding;
};

} // namespace

TEST_F(CriteriaBindingTest, EachPanelReachesTheValueAndReportsItsPanel)
{
    // One row of the table: the control to act on, the panel its signals must name, the act, and
    // the test the value must pass afterwards.
    struct Case
    {
        int control;
        int panel;
        std::function<void(CriteriaBindingTest&)> act;
        std::function<bool(const KorvaneCriteria&)> check;
    };
    // The rows run one after another on the same fixture, so edits pile up; a new row must not
    // count on a default that an earlier one changed. In the generic lambdas t has a dependent
    // type, which is why the call is written t.template Control.
    const Case cases[] = {
        {1010, PanelId::RegEx, [](auto& t) { t.Type(1010, "(\\d+)"); },
         [](auto& v) { return v.regexMatch == "(\\d+)"; }},
        {1186, PanelId::RegEx, [](auto& t) { t.template Control<QCheckBox>(1186)->click(); },
         [](auto& v) { return v.regexSimple == 1; }},
        {1015, PanelId::Name, [](auto& t) { t.Choose(1015, 3); },
         [](auto& v) { return v.nameMode == NameMode::Reverse; }},
        {1029, PanelId::Replace, [](auto& t) { t.Type(1029, "a"); }, [](auto& v) { return v.replaceText == "a"; }},
        {1030, PanelId::Replace, [](auto& t) { t.Type(1030, "x"); }, [](auto& v) { return v.replaceWith == "x"; }},
        {1023, PanelId::Case, [](auto& t) { t.Choose(1023, 2); },
         [](auto& v) { return v.caseMode == CaseMode::Upper; }},
        {1035, PanelId::Remove, [](auto& t) { t.Type(1035, "3"); }, [](auto& v) { return v.removeFirstN == "3"; }},
        {1191, PanelId::Remove, [](auto& t) { t.Choose(1191, 1); },
         [](auto& v) { return v.removeLeadDots == LeadingDots::One; }},
        {1177, PanelId::MoveCopy, [](auto& t) { t.Choose(1177, 5); },
         [](auto& v) { return v.moveCopySource == MoveCopySource::CopyRange; }},
        {1040, PanelId::Add, [](auto& t) { t.Type(1040, "_end"); }, [](auto& v) { return v.addSuffix == "_end"; }},
        {1093, PanelId::AutoDate, [](auto& t) { t.Choose(1093, 10); },
         [](auto& v) { return v.autoDateType == AutoDateType::Now; }},
        {1221, PanelId::FolderName, [](auto& t) { t.Type(1221, "-"); },
         [](auto& v) { return v.folderNameSeparator == "-"; }},
        {1222, PanelId::Numbering, [](auto& t) { t.Choose(1222, 37); },
         [](auto& v) { return v.numberingType == NumberingType::Roman; }},
        {1081, PanelId::Extension, [](auto& t) { t.Choose(1081, 1); },
         [](auto& v) { return v.extensionMode == ExtensionMode::Lower; }},
        {1184, PanelId::NameSegment, [](auto& t) { t.Type(1184, "2"); }, [](auto& v) { return v.segmentFrom == "2"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Made anew for each row, so signals of earlier rows are not held against this panel.
        QSignalSpy changed(&binding, &CCriteriaBinding::CriteriaChanged);
        c.act(*this);
        EXPECT_TRUE(c.check(value));
        // At least one, not exactly one, as typing may report at each key. It also keeps the loop
        // below from passing with nothing to look at.
        ASSERT_GE(changed.count(), 1);
        for (const QList<QVariant>& signal : changed)
            EXPECT_EQ(signal.at(0).toInt(), c.panel);
    }
}

TEST_F(CriteriaBindingTest, SettingTheValueMovesThePanelsSilently)
{
    KorvaneCriteria loaded;
    loaded.replaceText = QStringLiteral("旧");
    loaded.replaceWith = QStringLiteral("新");
    loaded.caseMode = CaseMode::Title;
    loaded.regexEnabled = 0;
    loaded.filterMask = QStringLiteral("*.jpg");
    loaded.numberingStart = QStringLiteral("7");
    // Both spies must be in place before SetValue(), since a signal sent while the controls move
    // is just what is looked for.
    QSignalSpy changed(&binding, &CCriteriaBinding::CriteriaChanged);
    QSignalSpy filters(&binding, &CCriteriaBinding::FiltersChanged);
    binding.SetValue(loaded);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(filters.count(), 0);
    // Compares the whole value: a control that wrote back while it was being moved would show
    // here, also in a field not set above.
    EXPECT_EQ(value, loaded);
    EXPECT_EQ(Control<QLineEdit>(1029)->text(), QStringLiteral("旧"));
    EXPECT_EQ(Control<QLineEdit>(1030)->text(), QStringLiteral("新"));
    // The list index is the number of the mode: Upper was chosen with 2 in the test before, and
    // Title stands at 3.
    EXPECT_EQ(Control<QComboBox>(1023)->currentIndex(), 3);
    EXPECT_FALSE(Control<QCheckBox>(1147)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(1052)->text(), QStringLiteral("*.jpg"));
    EXPECT_EQ(Control<QLineEdit>(1047)->text(), QStringLiteral("7"));
}

TEST_F(CriteriaBindingTest, TypingSwitchesTheModeThatTheTextNeeds)
{
    Type(1019, QStringLiteral("photo")); // a fixed name: "保留" becomes "固定"
    EXPECT_EQ(value.nameMode, NameMode::Fixed);
    EXPECT_EQ(Control<QComboBox>(1015)->currentIndex(), 2);
    // The other half of the rule: only a mode that has no use for the text is switched. Number 4
    // is chosen by hand, and typing "3" afterwards must leave it.
    Choose(1015, 4); // "键盘数字" keeps its mode when the text changes
    Type(1019, QStringLiteral("3"));
    EXPECT_EQ(value.nameMode, NameMode::PadDigits);

    Type(1020, QStringLiteral("txt")); // "相同" becomes "固定", "特殊" stays
    EXPECT_EQ(value.extensionMode, ExtensionMode::Fixed);
    Choose(1081, 5);
    Type(1020, QStringLiteral("bak"));
    EXPECT_EQ(value.extensionMode, ExtensionMode::Special);

    // The same rule in three more panels: typing into each of these edits moves its mode to
    // Insert, ToPosition or Custom without a touch on the mode's own list.
    Type(1102, QStringLiteral("2"));
    EXPECT_EQ(value.numberingMode, NumberingMode::Insert);
    Type(1165, QStringLiteral("4"));
    EXPECT_EQ(value.moveCopyTarget, MoveCopyTarget::ToPosition);
    Type(1105, QStringLiteral("yyyy"));
    EXPECT_EQ(value.autoDateFormat, AutoDateFormat::Custom);
}

TEST_F(CriteriaBindingTest, FiltersAskForAListingNotARecompute)
{
    // The two signals stand for different work, a recompute of the names and a new listing.
    // CriteriaChanged has to stay at 0 to the end of this test.
    QSignalSpy changed(&binding, &CCriteriaBinding::CriteriaChanged);
    QSignalSpy filters(&binding, &CCriteriaBinding::FiltersChanged);
    Type(1052, QStringLiteral("*.txt")); // typing the mask lists nothing yet
    EXPECT_EQ(value.filterMask, QStringLiteral("*.txt"));
    EXPECT_EQ(filters.count(), 0);
    emit Control<QLineEdit>(1052)->editingFinished(); // leaving the edit lists once
    // The mask is the same as at the first signal, so this one must not list again.
    emit Control<QLineEdit>(1052)->editingFinished();
    EXPECT_EQ(filters.count(), 1);

    Type(1353, QStringLiteral("2")); // a level above 0 ticks "子文件夹"
    EXPECT_EQ(value.filterSubfolderLevel, 2u);
    EXPECT_EQ(value.filterSubfolders, 1);
    EXPECT_TRUE(Control<QCheckBox>(1159)->isChecked());
    EXPECT_EQ(changed.count(), 0);
    // Asks about the value alone, without the controls: a mask and a level differ from the
    // defaults by now.
    EXPECT_TRUE(CCriteriaBinding::AreFiltersChanged(value));
}

TEST_F(CriteriaBindingTest, ResettingAPanelKeepsWhatItShould)
{
    Type(1020, QStringLiteral("txt"));
    Control<QCheckBox>(1139)->click(); // Extension's enable box off
    // Index 1 is the mode After. It is set together with a text, so that the reset below can show
    // that the text goes and the mode stays.
    Choose(1156, 1);
    Type(1157, QStringLiteral("-"));
    // Made after the edits above, so that only the resets are counted.
    QSignalSpy changed(&binding, &CCriteriaBinding::CriteriaChanged);
    EXPECT_TRUE(binding.ResetPanel(PanelId::Extension));
    EXPECT_EQ(value.extensionMode, ExtensionMode::Same);
    EXPECT_EQ(value.extensionEnabled, 0) << "resetting Extension leaves its enable box";
    EXPECT_TRUE(binding.ResetPanel(PanelId::Remove));
    EXPECT_TRUE(value.removeCropText.isEmpty());
    EXPECT_EQ(value.removeCropMode, CropMode::After) << "the crop mode stays";
    EXPECT_EQ(Control<QLineEdit>(1157)->text(), QString());
    // An id that no panel has is turned down and sends nothing, which leaves the count below at
    // the two real resets.
    EXPECT_FALSE(binding.ResetPanel(4711));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(CriteriaBindingTest, LeavingTheTargetAndConditionTidiesThem)
{
    struct Case
    {
        int id;
        const char* typed;
        const char* kept;
    };
    // The target is trimmed and given a slash at its end: "  /data/out " becomes "/data/out/", one
    // that has the slash gets no second, and blanks alone become empty, not "/". The condition is
    // trimmed and its double quotes become single ones.
    const Case cases[] = {{1058, "  /data/out ", "/data/out/"},
                          {1058, "/data/out/", "/data/out/"},
                          {1058, "   ", ""},
                          {1207, " name == \"a\" ", "name == 'a'"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(c.id, QString::fromUtf8(c.typed));
        // Typing does not leave the edit, so the signal that sets off the tidying is sent by hand.
        emit Control<QLineEdit>(c.id)->editingFinished();
        EXPECT_EQ(Control<QLineEdit>(c.id)->text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(c.id == 1058 ? value.newLocationPath : value.filterCondition, QString::fromUtf8(c.kept));
    }
}

TEST_F(CriteriaBindingTest, MoveCopyEditsAreEnabledOnlyForTheirModes)
{
    EXPECT_FALSE(Control<QLineEdit>(1197)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(1165)->isEnabled());
    Choose(1177, 5); // "复制范围"
    EXPECT_TRUE(Control<QLineEdit>(1197)->isEnabled());
    // Back to a mode without a range: the edit must be disabled again, not just enabled once.
    Choose(1177, 4);
    EXPECT_FALSE(Control<QLineEdit>(1197)->isEnabled());
    Choose(1178, 3); // "到位置"
    EXPECT_TRUE(Control<QLineEdit>(1165)->isEnabled());
}

TEST_F(CriteriaBindingTest, ASecondSetOfPanelsEditsTheSameValue)
{
    // A second window with some panels only, bound to the same value.
    auto secondWindow = std::make_unique<QWidget>();
    QWidget& second = *secondWindow;
    BuildCriteriaPanel(PanelId::Name, &second);
    BuildCriteriaPanel(PanelId::Filters, &second);
    // Adds these controls to the ones bound already; the first set goes on working, as the checks
    // on both show.
    binding.BindAlso(&second);
    QSignalSpy changed(&binding, &CCriteriaBinding::CriteriaChanged);
    QSignalSpy filters(&binding, &CCriteriaBinding::FiltersChanged);
    const auto other = [&second](int id) { return second.findChild<QLineEdit*>(QString::number(id)); };

    // Typing there writes the value, shows in the first set and reports the panel once; the rule
    // tied to the edit switches the mode in both sets.
    QTest::keyClicks(other(1019), QStringLiteral("x"));
    EXPECT_EQ(value.nameFixed, QStringLiteral("x"));
    EXPECT_EQ(Control<QLineEdit>(1019)->text(), QStringLiteral("x"));
    EXPECT_EQ(value.nameMode, NameMode::Fixed);
    EXPECT_EQ(Control<QComboBox>(1015)->currentIndex(), int(NameMode::Fixed));
    EXPECT_EQ(second.findChild<QComboBox*>(QStringLiteral("1015"))->currentIndex(), int(NameMode::Fixed));
    // One key gives one report, although an edit and a list changed in each of the two sets:
    // controls that merely follow send nothing.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toInt(), PanelId::Name);

    // Typing in the first set shows in the second; a text the value reads leniently stays as
    // typed in the edit that has it.
    Type(1019, QStringLiteral("yz"));
    EXPECT_EQ(other(1019)->text(), QStringLiteral("yz"));
    // The edit already shows "0" and is not cleared, so the key makes it "0-". That still reads as
    // level 0, and writing the value back into this edit would wipe out the key just typed.
    QTest::keyClicks(other(1353), QStringLiteral("-"));
    EXPECT_EQ(other(1353)->text(), QStringLiteral("0-"));
    EXPECT_EQ(value.filterSubfolderLevel, 0u);
    EXPECT_EQ(filters.count(), 0);

    // A whole value shows in both; the second set going away leaves the first working.
    KorvaneCriteria replaced;
    replaced.nameFixed = QStringLiteral("new");
    binding.SetValue(replaced);
    EXPECT_EQ(other(1019)->text(), QStringLiteral("new"));
    // Destroys the second set's controls. The binding must have let go of them, as the next two
    // calls update the controls it still knows.
    secondWindow.reset();
    Type(1019, QStringLiteral("after"));
    binding.ShowValue();
    EXPECT_EQ(value.nameFixed, QStringLiteral("after"));
}

TEST_F(CriteriaBindingTest, EveryBoundControlBelongsToThePanelThatHoldsIt)
{
    // The band is the judge: a control's group is the group box it sits in.
    for (const int panel : KorvaneCriteria::kPanelIds) {
        SCOPED_TRACE(panel);
        QWidget* box = window.findChild<QWidget*>(QString::number(panel));
        ASSERT_NE(box, nullptr);
        int bound = 0;
        // The search covers the whole depth of the group box. Widgets whose name is no number, and
        // ids for which GroupOf() gives 0, are left out because they are not bound.
        for (QWidget* control : box->findChildren<QWidget*>()) {
            bool isId = false;
            const int id = control->objectName().toInt(&isId);
            if (!isId || binding.GroupOf(id) == 0)
                continue;
            EXPECT_EQ(binding.GroupOf(id), panel) << id;
            ++bound;
        }
        // Without this count a panel with no bound control would pass, as the loop would have
        // compared nothing.
        EXPECT_GT(bound, 0) << "every panel has bound controls";
    }
}

TEST_F(CriteriaBindingTest, AnIdHeldTwiceBindsTheControlFindChildFinds)
{
    // The binding looks its controls up in one walk of the window; where two widgets share an id
    // it must take the one findChild() takes: a direct child of a level before anything deeper,
    // and a deeper one under an earlier child before one under a later child.
    struct Case
    {
        const char* layout;
        std::function<QLineEdit*(QWidget& root)> build; // returns the edit findChild() takes
    };
    const Case cases[] = {
        {"direct child after a nested one",
         [](QWidget& root) {
             // The nested edit is made first on purpose: a walk that goes down into each child as
             // it meets it would take that one, while findChild() looks through all direct
             // children first.
             auto* holder = new QWidget(&root);
             (new QLineEdit(holder))->setObjectName(QStringLiteral("1019"));
             auto* direct = new QLineEdit(&root);
             direct->setObjectName(QStringLiteral("1019"));
             return direct;
         }},
        {"deeper under the first child, shallower under the second",
         [](QWidget& root) {
             // Here the wanted edit lies three levels down and the other two. A search level by
             // level would take the shallower one; findChild() finishes the first child's branch
             // before it turns to the second.
             auto* first = new QWidget(&root);
             auto* deep = new QLineEdit(new QWidget(first));
             deep->setObjectName(QStringLiteral("1019"));
             (new QLineEdit(new QWidget(&root)))->setObjectName(QStringLiteral("1019"));
             return deep;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        QWidget root;
        // Each layout gets its own session and binding, so the fixture's panels play no part and
        // the value starts out fresh.
        CRenameSession owner;
        const KorvaneCriteria& edited = owner.Criteria();
        CCriteriaBinding own(owner);
        QLineEdit* expected = c.build(root);
        // Tests the table itself against Qt before the binding is judged by it.
        ASSERT_EQ(root.findChild<QWidget*>(QStringLiteral("1019")), expected);
        own.Bind(&root);
        QTest::keyClicks(expected, QStringLiteral("n"));
        EXPECT_EQ(edited.nameFixed, QStringLiteral("n"));
        // Typing into the edit that was passed over must leave the value at "n": it is not bound
        // as well, merely ignored.
        for (QLineEdit* other : root.findChildren<QLineEdit*>())
            if (other != expected)
                QTest::keyClicks(other, QStringLiteral("x"));
        EXPECT_EQ(edited.nameFixed, QStringLiteral("n"));
    }
}
