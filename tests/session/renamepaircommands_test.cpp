// The rename-pairs commands over a recording view: import, select the named rows, Escape, the
// refusal while busy, and forgetting the pairs.
#include "session/renamepaircommands.h"

#include "engine/engineinterfaces.h"
#include "engine/renamepairs.h"
#include "session/renamesession.h"
#include "support/heldbusy.h"
#include "support/renamerunfakes.h"
#include "support/tempdirtest.h"

#include <set>

namespace
{

/// A window as the commands see it: rows by name, a selection, and a record of what it was told.
class FakePairsView : public IRenamePairsView
{
public:
    struct Row
    {
        QString name;
        QString folder;
    };
    std::vector<Row> rows;
    std::set<int> selected;
    QString answer; ///< the file the next file dialog returns ("" = Cancel)
    QStringList dialogs;
    QStringList messages;
    QStringList statusTexts;
    int pairsChanged = 0;
    int recomputes = 0;
    int showAffected = 0;
    int shownPairs = 0;
    FakeEscape escape;
    /// Escape goes down once this many rows have been read.
    int escapeAfterRows = -1;
    mutable int rowsRead = 0;

    QString AskPairsFile(const QString& initialPath) override
    {
        dialogs.append(initialPath);
        return answer;
    }
    void ShowPairs(const CRenamePairs& pairs) override
    {
        Q_UNUSED(pairs);
        ++shownPairs;
    }
    void SetStatusText(const QString& text, bool flash) override
    {
        Q_UNUSED(flash);
        statusTexts.append(text);
    }
    int ShowMessage(const QString& text, unsigned flags) override
    {
        Q_UNUSED(flags);
        messages.append(text);
        return MessageBoxFlags::kIdOk;
    }
    void PairsChanged() override { ++pairsChanged; }
    void RecomputeNow() override { ++recomputes; }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    QString RowName(int row) const override
    {
        if (++rowsRead == escapeAfterRows)
            const_cast<FakeEscape&>(escape).down = true;
        return rows.at(static_cast<size_t>(row)).name;
    }
    QString RowFolder(int row) const override { return rows.at(static_cast<size_t>(row)).folder; }
    void ChangeSelection(const QList<int>& select, const QList<int>& deselect) override
    {
        for (const int row : deselect)
            selected.erase(row);
        selected.insert(select.begin(), select.end());
    }
    bool HasSelection() const override { return !selected.empty(); }
    ICancelSource* EscapeKey() const override { return const_cast<FakeEscape*>(&escape); }
    void ShowOnlyAffectedRows() override { ++showAffected; }
};

class RenamePairHandlerTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            view.rows.push_back({QString::fromLatin1(name), m_dir.path() + u'/'});
    }
    /// Imports a pairs file holding `text`.
    void Import(const QByteArray& text)
    {
        view.answer = WriteFile(QStringLiteral("pairs.txt"), text);
        commands.Import(remembered);
    }

    CRenameSession session;
    FakePairsView view;
    CRenamePairCommands commands{session, view};
    QString remembered;
};

} // namespace

TEST_F(RenamePairHandlerTest, ImportReadsThePairsAndRemembersTheFile)
{
    Import("A.jpg|x.jpg\nc.jpg|y.jpg\n");
    EXPECT_EQ(remembered, view.answer);
    EXPECT_EQ(session.RenamePairs().renamePairs.size(), 2);
    EXPECT_EQ(session.RenamePairs().renamePairsPath, view.answer);
    EXPECT_EQ(view.pairsChanged, 1);
    EXPECT_EQ(view.recomputes, 1);
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(view.statusTexts.last(), QStringLiteral("已导入 2 对。请根据导入的列表选择要重命名的项目。"));

    // The dialog starts at the remembered file; Cancel keeps the pairs and the file.
    view.answer.clear();
    commands.Import(remembered);
    EXPECT_EQ(view.dialogs.last(), PathOf(QStringLiteral("pairs.txt")));
    EXPECT_EQ(session.RenamePairs().renamePairs.size(), 2);
    EXPECT_EQ(remembered, PathOf(QStringLiteral("pairs.txt")));

    // A file that cannot be read leaves no pairs and says why; nothing is recomputed for it.
    view.answer = MakeDir(QStringLiteral("folder"));
    commands.Import(remembered);
    EXPECT_TRUE(session.RenamePairs().IsEmpty());
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages.first().contains(view.answer));
    EXPECT_EQ(view.recomputes, 1);

    // A remembered file whose folder is gone is forgotten before the dialog opens.
    remembered = PathOf(QStringLiteral("gone/pairs.txt"));
    view.answer.clear();
    commands.Import(remembered);
    EXPECT_EQ(view.dialogs.last(), QString());
    EXPECT_TRUE(remembered.isEmpty());
}

TEST_F(RenamePairHandlerTest, SelectsTheNamedRowsThenKeepsTheAffectedOnes)
{
    struct Case
    {
        const char* label;
        QByteArray pairs;
        std::set<int> before;
        int escapeAfterRows;
        std::set<int> after;
        int showAffected;
        QStringList messages;
    };
    const Case cases[] = {
        {"named rows selected, others deselected", "a.jpg|x.jpg\nc.jpg|y.jpg\n", {1, 3}, -1, {0, 2}, 1, {}},
        {"nothing named", "z.jpg|x.jpg\n", {1}, -1, {}, 0, {QStringLiteral("没有找到/选择任何项目")}},
        {"Escape keeps what was seen so far", "a.jpg|x.jpg\nd.jpg|y.jpg\n", {1, 3}, 2, {0, 3}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Import(c.pairs);
        view.selected = c.before;
        view.messages.clear();
        view.showAffected = 0;
        view.rowsRead = 0;
        view.escape.down = false;
        view.escapeAfterRows = c.escapeAfterRows;
        commands.SelectImportedItems();
        EXPECT_EQ(view.selected, c.after);
        EXPECT_EQ(view.showAffected, c.showAffected);
        EXPECT_EQ(view.messages, c.messages);
    }
}

TEST_F(RenamePairHandlerTest, RowCommandsAreRefusedWhileTheSessionIsBusy)
{
    Import("a.jpg|x.jpg\n");
    for (const SessionBusy busy : {SessionBusy::Listing, SessionBusy::Recomputing, SessionBusy::Renaming}) {
        SCOPED_TRACE(static_cast<int>(busy));
        view.messages.clear();
        view.selected = {1};
        const HeldBusy held(session, busy);
        ASSERT_TRUE(held.Entered());
        commands.SelectImportedItems();
        EXPECT_EQ(view.messages, QStringList{CRenameSession::BusyText()});
        EXPECT_EQ(view.selected, std::set<int>{1});
        EXPECT_EQ(view.showAffected, 0);
    }
    view.messages.clear();
    commands.SelectImportedItems();
    EXPECT_EQ(view.selected, std::set<int>{0});
    EXPECT_TRUE(view.messages.isEmpty());
}

TEST_F(RenamePairHandlerTest, ClearForgetsThePairsAndRecomputes)
{
    Import("a.jpg|x.jpg\n");
    const int recomputes = view.recomputes;
    commands.Clear();
    EXPECT_TRUE(session.RenamePairs().IsEmpty());
    EXPECT_EQ(view.messages, QStringList{QStringLiteral("导入双的数据已被删除。")});
    EXPECT_EQ(view.recomputes, recomputes + 1);
    // Without pairs, viewing and selecting do nothing.
    commands.View();
    commands.SelectImportedItems();
    EXPECT_EQ(view.shownPairs, 0);
    EXPECT_EQ(view.messages.size(), 1);
}
