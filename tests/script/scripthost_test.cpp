// The renaming engine with the real script host: the script step of every selected row.
#include "script/scripthost.h"
#include "scripttestsupport.h"
#include "support/enginefakes.h"

namespace
{

// Joins the engine fixture to a real script host and turns script renaming on. The engine gets
// only the address of the host, which is a member here and so stays valid while the tests use the
// fixture.
struct ScriptedEngine : EngineFixture
{
    CScriptHost host;

    explicit ScriptedEngine(const char* script)
    {
        engine.SetScriptHost(&host);
        criteria.javascriptRenaming = 1;
        criteria.script = QString::fromUtf8(script);
    }
};

} // namespace

TEST_F(ScriptTest, RecomputeRunsTheScriptForEverySelectedRow)
{
    ScriptedEngine f("newName = name.toUpperCase() + '_' + counter; newExt = 'txt'; true");
    // The counter rises by one per row, and the extension set without a dot gets one.
    EXPECT_EQ(f.Run({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("名前.png")}),
              (QStringList{QStringLiteral("A_1.txt"), QStringLiteral("B_2.txt"), QStringLiteral("名前_3.txt")}));
    EXPECT_TRUE(f.hooks.messages.isEmpty()) << f.hooks.messages.join(u'|').toStdString();
    // The next recompute starts with a fresh global object and compiles again.
    f.criteria.script = QStringLiteral("newName = typeof counterSeen; var counterSeen = 1; true");
    // The var is known from the start of the script but has no value in the first row, hence
    // "undefined". The second row shares the global object and finds the number 1.
    EXPECT_EQ(f.Run({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}),
              (QStringList{QStringLiteral("undefined.jpg"), QStringLiteral("number.jpg")}));
}

TEST_F(ScriptTest, RecomputeReportsScriptErrorsPerRow)
{
    ScriptedEngine broken("newName = (");
    EXPECT_EQ(broken.Run({QStringLiteral("a.jpg")}), QStringList{QStringLiteral("a.jpg")});
    ASSERT_EQ(broken.hooks.messages.size(), 1);
    EXPECT_TRUE(broken.hooks.messages[0].contains(QStringLiteral("SyntaxError: expected expression, got end of script "
                                                                 "in : newName = ( [Line:1 Start:11 End:11]")))
        << broken.hooks.messages[0].toStdString();

    ScriptedEngine throwing("if (name == 'b') throw 'no b'; newName = 'ok'; true");
    throwing.hooks.answers = {MessageBoxFlags::kIdNo};
    // The first row is finished before the second throws, so it keeps its new name and only b.jpg
    // stays unchanged.
    EXPECT_EQ(throwing.Run({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}),
              (QStringList{QStringLiteral("ok.jpg"), QStringLiteral("b.jpg")}));
    ASSERT_EQ(throwing.hooks.messages.size(), 1);
    EXPECT_TRUE(throwing.hooks.messages[0].contains(QStringLiteral("no b in : if (name == 'b') throw 'no b';")))
        << throwing.hooks.messages[0].toStdString();
}
