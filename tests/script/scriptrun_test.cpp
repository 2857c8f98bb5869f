/*
 * Checks how a script's completion value and its newName, newExt and newLocation become a file's
 * new values, and what passes from one item to the next. Single scripts go through the fixture's
 * Run helper; the longer tests drive CScriptHost themselves. Their order is BeginRun,
 * CompileScript, one RenameFileByScript call per item, release of the compiled script and then
 * EndRun. Between BeginRun and EndRun the items share one global object, so a script's own
 * variables last while the outputs are set afresh for each item.
 */
#include "script/scripthost.h"
#include "scripttestsupport.h"

#include <functional>

#include <js/GCAPI.h>

namespace
{

// One script with the change made to the file beforehand and the three values expected afterwards.
// The label only serves to name the case in a failure.
struct RunCase
{
    const char* label;
    const char* script;
    std::function<void(ScriptFileInfo&)> prepare;
    const char* name;
    const char* ext;
    const char* location;
};

// Fills the prepare field of cases that use the file as File() gives it; calling an empty
// std::function would throw.
void NoChange(ScriptFileInfo&) {}

} // namespace

// The value of the last statement decides whether the outputs count. A var or function declaration
// has no value, so in "newName = 'a'; var v = 2;" the value is still 'a', which is true. In
// "newName = ''" it is the empty string, which is false.
TEST_F(ScriptTest, CompletionValueAndOutputsGiveTheNewNameExtensionAndLocation)
{
    // Scripts see an extension without its first dot, and one dot is put back afterwards: '.png'
    // becomes "..png" and an empty extension stays without a dot. The file's folder and location
    // are trimmed and closed with a slash, so "  /target " reads "/target/". A new location counts
    // only when the file had one. The counter case uses the largest unsigned 32-bit value, which
    // would read as -1 if it were taken as signed.
    const RunCase cases[] = {
        {"declarations only leave everything", "function f() {} var v = 1;", NoChange, "IMG_01", ".jpg", ""},
        {"a declaration after the assignment keeps its value", "newName = 'a'; var v = 2;", NoChange, "a", ".jpg", ""},
        {"an empty last value is false", "newName = ''", NoChange, "IMG_01", ".jpg", ""},
        {"true with an empty newName keeps the name", "newName = ''; true", NoChange, "IMG_01", ".jpg", ""},
        {"true with an empty newExt drops the extension", "newExt = ''; true", NoChange, "IMG_01", "", ""},
        {"newExt holds the extension without its dot", "newExt = '.png'; true", NoChange, "IMG_01", "..png", ""},
        {"only one dot is taken off", "newName = ext + '|' + origExt; true",
         [](ScriptFileInfo& f) { f.ext = f.origExt = QStringLiteral("..gz"); }, ".gz|.gz", "..gz", ""},
        {"outputs start as the file's values", "newName = newName + '-' + newExt + '-' + newLocation; true",
         [](ScriptFileInfo& f) { f.location = QStringLiteral("  /target "); }, "IMG_01-jpg-/target/", ".jpg",
         "/target/"},
        {"no location, no new location", "newLocation = '/elsewhere/'; true", NoChange, "IMG_01", ".jpg", ""},
        {"a new location is taken", "newLocation = '/elsewhere/'; true",
         [](ScriptFileInfo& f) { f.location = QStringLiteral("/target"); }, "IMG_01", ".jpg", "/elsewhere/"},
        {"false keeps the file's own values", "newName = 'x'; newExt = 'y'; false",
         [](ScriptFileInfo& f) { f.location = QStringLiteral("/target"); }, "IMG_01", ".jpg", "/target/"},
        {"a number is stored as its text", "newName = 5; true", NoChange, "5", ".jpg", ""},
        {"folder gets a trailing slash", "newName = object('folder'); true", NoChange, "/photos/2023/", ".jpg", ""},
        {"folder with blanks and slash", "newName = object('folder'); true",
         [](ScriptFileInfo& f) { f.folder = QStringLiteral(" /photos/ "); }, "/photos/", ".jpg", ""},
        {"an empty folder is the root", "newName = object('folder'); true", [](ScriptFileInfo& f) { f.folder.clear(); },
         "/", ".jpg", ""},
        {"sub-folder text", "newName = '[' + subDir + ']'; true",
         [](ScriptFileInfo& f) { f.subDir = QStringLiteral("a/b"); }, "[a/b/]", ".jpg", ""},
        {"no sub-folder", "newName = '[' + subDir + ']'; true", NoChange, "[]", ".jpg", ""},
        {"counter stays positive", "newName = String(counter); true",
         [](ScriptFileInfo& f) { f.counter = 4294967295u; }, "4294967295", ".jpg", ""},
        {"names of three-byte characters", "newName = name + name.length + origName; true",
         [](ScriptFileInfo& f) { f.name = QStringLiteral("名前"); }, "名前2IMG_01", ".jpg", ""},
        {"an extension of only a dot is none", "true",
         [](ScriptFileInfo& f) { f.ext = f.origExt = QStringLiteral("."); }, "IMG_01", "", ""},
        {"an extension given without its dot gets one", "true",
         [](ScriptFileInfo& f) { f.ext = f.origExt = QStringLiteral("jpg"); }, "IMG_01", ".jpg", ""},
        {"no extension stays none", "newName = '[' + ext + ']'; true",
         [](ScriptFileInfo& f) { f.ext = f.origExt = QString(); }, "[]", "", ""},
        {"the same extension set again", "newExt = ext; true", NoChange, "IMG_01", ".jpg", ""},
        {"the listed name given back as it is", "newName = origName; newExt = origExt; true",
         [](ScriptFileInfo& f) { f.name = QStringLiteral("work"); }, "IMG_01", ".jpg", ""},
        {"working and listed names differ", "newName = name + '<' + origName; true",
         [](ScriptFileInfo& f) { f.name = QStringLiteral("work"); }, "work<IMG_01", ".jpg", ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Made anew for each case because prepare changes it in place.
        ScriptFileInfo info = File();
        c.prepare(info);
        const ScriptOutcome outcome = Run(QString::fromUtf8(c.script), info);
        // Fatal, since the three outputs say nothing about the rules once the script has failed;
        // later cases are then not run.
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        EXPECT_EQ(outcome.name.toStdString(), c.name);
        EXPECT_EQ(outcome.ext.toStdString(), c.ext);
        EXPECT_EQ(outcome.location.toStdString(), c.location);
    }
}

// Assigning to an input throws instead of being ignored, so a script that confuses name with
// newName gets an error and not an unchanged file.
TEST_F(ScriptTest, ReadOnlyPropertiesRefuseAssignmentAndAMissingLocationThrows)
{
    struct Case
    {
        const char* script;
        const char* error;
    };
    // Texts are compared from the start only, so most rows leave out the position; the first row
    // includes it once. The last row throws on reading, because the default file has no location.
    const Case cases[] = {
        {"name = 'x'", "name is a constant, its value can not be changed. To change object's name use newName. in : "
                       "name = 'x' [Line:1 Start:0 End:4]"},
        {"ext = 'x'", "ext is a constant, its value can not be changed. To change object's extension use newExt."},
        {"location = 'x'",
         "location is a constant, its value can not be changed. To change object's location use newLocation."},
        {"origName = 'x'", "origName is a constant, its value can not be changed. in : "},
        {"counter = 2", "counter is a constant, its value can not be changed. in : "},
        {"subDir = 'x'", "subDir is a constant, its value can not be changed. in : "},
        {"newName = location",
         "'location' variable is not available. Set location in \"复制/移动到另一个位置 (13)\" in Korvane in : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ScriptOutcome outcome = Run(QString::fromUtf8(c.script));
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error.startsWith(QString::fromUtf8(c.error))) << outcome.error.toStdString();
    }
    // A caught assignment leaves the value as it was.
    const ScriptOutcome kept = Run(QStringLiteral("try { origName = 'x' } catch (e) {} newName = origName; true"));
    ASSERT_TRUE(kept.ok) << kept.error.toStdString();
    EXPECT_EQ(kept.name, QStringLiteral("IMG_01"));
}

TEST_F(ScriptTest, HostCompilesOnceAndRunsEveryItemOfARecompute)
{
    CScriptHost host;
    host.BeginRun();
    QString error;
    // The typeof test lets the first item start the count at 1 and later items add to it, so the
    // last number in each name shows how many items have used this global object.
    auto script = host.CompileScript(QStringLiteral("var runs = (typeof runs == 'undefined') ? 1 : runs + 1;\n"
                                                    "newName = name.toUpperCase() + '_' + counter + '_' + runs; true"),
                                     error);
    ASSERT_NE(script, nullptr) << error.toStdString();
    QStringList names;
    for (quint32 i = 1; i <= 3; ++i) {
        ScriptFileInfo info = File(QStringLiteral("img%1").arg(i));
        info.counter = i;
        QString name, ext, location;
        bool value = false;
        // The script text is left empty because the compiled script passed last is the one that
        // runs. The value pointer receives the completion value as a bool and may be null, as in
        // the later call.
        ASSERT_TRUE(host.RenameFileByScript(QString(), info, name, ext, location, error, &value, script.get()))
            << error.toStdString();
        EXPECT_TRUE(value);
        names << name + ext;
    }
    // The global object lives for the whole recompute; the next recompute starts afresh.
    EXPECT_EQ(names, (QStringList{QStringLiteral("IMG1_1_1.jpg"), QStringLiteral("IMG2_2_2.jpg"),
                                  QStringLiteral("IMG3_3_3.jpg")}));
    // The compiled script is released while the run is still open. The tests here keep this order,
    // and new ones should do the same.
    script.reset();
    host.EndRun();
    host.BeginRun();
    script = host.CompileScript(QStringLiteral("newName = String(typeof runs); true"), error);
    QString name, ext, location;
    ASSERT_TRUE(host.RenameFileByScript(QString(), File(), name, ext, location, error, nullptr, script.get()));
    // The earlier run left runs at 3, so "undefined" shows that EndRun and BeginRun replaced the
    // global object.
    EXPECT_EQ(name, QStringLiteral("undefined"));
    script.reset();
    host.EndRun();

    // A compile error comes back from the compile, with its text.
    host.BeginRun();
    // A failed compile gives a null pointer and fills the error text. The run is still open after
    // it and has to be ended as usual.
    EXPECT_EQ(host.CompileScript(QStringLiteral("newName = )"), error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("SyntaxError: "))) << error.toStdString();
    host.EndRun();
}

TEST_F(ScriptTest, NamesAScriptKeepsStayWholeAfterTheCallersTextsAreGone)
{
    // The file's texts reach the script without a copy; a script that keeps them across items must
    // still read them whole once the caller has dropped its own and the engine has collected.
    CScriptHost host;
    host.BeginRun();
    QString error;
    // Each item adds three entries, so item i is found at 3 * i, 3 * i + 1 and 3 * i + 2. The
    // array lives in the global object and outlasts each call.
    auto keep = host.CompileScript(QStringLiteral("if (typeof kept == 'undefined') var kept = [];\n"
                                                  "kept.push(name, origName, ext); newName = name + '!'; true"),
                                   error);
    ASSERT_NE(keep, nullptr) << error.toStdString();
    constexpr int kItems = 3000;
    for (int i = 0; i < kItems; ++i) {
        // Declared inside the loop so that its texts are dropped after every item. The names are
        // longer than the limit for copied texts given in the next test, so they are lent to the
        // engine.
        ScriptFileInfo info =
            File(QStringLiteral("photo number %1 of the long holiday").arg(i), QStringLiteral(".jpeg%1").arg(i % 7));
        QString name, ext, location;
        ASSERT_TRUE(host.RenameFileByScript(QString(), info, name, ext, location, error, nullptr, keep.get()))
            << error.toStdString();
        ASSERT_EQ(name, info.name + u'!');
        // Collects after items 1000, 2000 and 3000, while the script still holds the earlier
        // texts. A text freed too early would then show up in the check below.
        if (i % 1000 == 999)
            JS_GC(GetThreadContext());
    }
    // Has to run before EndRun, as it reads the same global array. It stops at the first item that
    // differs and gives its index, or -1 when all match. Only %1 is filled in by arg; the
    // remainder sign in "i % 7" is followed by a space and is left alone.
    auto check = host.CompileScript(
        QStringLiteral("var bad = -1;\n"
                       "for (var i = 0; i < %1 && bad < 0; i++)\n"
                       "  if (kept[3 * i] != 'photo number ' + i + ' of the long holiday' ||\n"
                       "      kept[3 * i + 1] != kept[3 * i] || kept[3 * i + 2] != 'jpeg' + (i % 7)) bad = i;\n"
                       "newName = String(bad); true")
            .arg(kItems),
        error);
    ASSERT_NE(check, nullptr) << error.toStdString();
    QString name, ext, location;
    ASSERT_TRUE(host.RenameFileByScript(QString(), File(), name, ext, location, error, nullptr, check.get()))
        << error.toStdString();
    EXPECT_EQ(name, QStringLiteral("-1"));
    keep.reset();
    check.reset();
    host.EndRun();
}

TEST_F(ScriptTest, TextsOfEveryKindAndLengthPassBothWaysWhole)
{
    // Short texts are copied into the engine (Latin-1 or UTF-16), long ones lent; what comes back is
    // written into the caller's texts, reusing their buffers where nothing else shares them.
    const QString names[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("abcdefghijklmnopqrstuvwx"),                 // the longest copied Latin-1 text
        QStringLiteral("abcdefghijklmnopqrstuvwxy"),                // one longer: lent
        QStringLiteral("Café crème brûlée ÿ"),                      // Latin-1 beyond ASCII
        QStringLiteral("照片照片照片照片照片照片"),                 // the longest copied UTF-16 text
        QStringLiteral("照片照片照片照片照片照片照"),               // one longer: lent
        QStringLiteral("假期 😀 x"),                                 // a surrogate pair
        QStringLiteral("Ünïcödé and 中文 in one rather long name"), // mixed, lent
    };
    CScriptHost host;
    host.BeginRun();
    QString error;
    // Uses the text in a joined string, reads its length and compares it with origName, then gives
    // it back unchanged as extension and location. This covers both new strings made by the engine
    // and the ones it was handed.
    auto join = host.CompileScript(
        QStringLiteral("newName = name + '|' + name.length + '|' + (name === origName) + '|' + newName; "
                       "newExt = name; newLocation = name; true"),
        error);
    ASSERT_NE(join, nullptr) << error.toStdString();
    // Gives the name back untouched, so the host returns a text it passed in itself.
    auto same = host.CompileScript(QStringLiteral("newName = name; newExt = name; true"), error);
    ASSERT_NE(same, nullptr) << error.toStdString();
    QString name, ext, location;
    // A buffer of the caller's that another text shares is left alone; one of its own is reused.
    name = QStringLiteral("a text the caller keeps elsewhere, longer than every name");
    // Shares its buffer with name. If the host wrote into that buffer without checking, this text
    // would change as well, which the last comparison of the test would show.
    const QString kept = name;
    for (const QString& text : names) {
        SCOPED_TRACE(text.toStdString());
        // Makes a real copy of the characters, so the info does not share a buffer with the table.
        ScriptFileInfo info = File(QString(text.constData(), text.size()));
        // Without a location of its own the file would not take the newLocation the script sets.
        info.location = QStringLiteral("/target");
        ASSERT_TRUE(host.RenameFileByScript(QString(), info, name, ext, location, error, nullptr, join.get()))
            << error.toStdString();
        // For "a" this gives "a|1|true|a". Both sides count UTF-16 units, so the surrogate pair
        // counts as two and that name has length 7.
        const QString joined = text + u'|' + QString::number(text.size()) + QStringLiteral("|true|") + text;
        EXPECT_EQ(name.toStdString(), joined.toStdString());
        // An empty extension gets no dot, while other texts get exactly one.
        EXPECT_EQ(ext.toStdString(), (text.isEmpty() ? QString() : u'.' + text).toStdString());
        EXPECT_EQ(location.toStdString(), text.toStdString());
        // The three output texts still hold the previous results, so old contents longer or
        // shorter than the new ones are overwritten too.
        ASSERT_TRUE(host.RenameFileByScript(QString(), info, name, ext, location, error, nullptr, same.get()))
            << error.toStdString();
        EXPECT_EQ(name.toStdString(), (text.isEmpty() ? info.name : text).toStdString());
        EXPECT_EQ(ext.toStdString(), (text.isEmpty() ? QString() : u'.' + text).toStdString());
    }
    EXPECT_EQ(kept, QStringLiteral("a text the caller keeps elsewhere, longer than every name"));
    join.reset();
    same.reset();
    host.EndRun();
}

TEST_F(ScriptTest, OutputsOneItemSetNeverReachTheNext)
{
    CScriptHost host;
    host.BeginRun();
    QString error;
    // The second item sets nothing and only reads the outputs, so a value left by the first would
    // show up in its name.
    auto script = host.CompileScript(QStringLiteral("if (counter == 1) { newName = 'first'; newExt = 'png'; "
                                                    "newLocation = '/elsewhere/'; }\n"
                                                    "newName = newName + '+' + newExt + '+' + newLocation; true"),
                                     error);
    ASSERT_NE(script, nullptr) << error.toStdString();
    struct Expected
    {
        const char* name;
        const char* ext;
        const char* location;
    };
    // Indexed by counter - 1. The second row holds the file's own values, with the slash added to
    // the location.
    const Expected expected[] = {
        {"first+png+/elsewhere/", ".png", "/elsewhere/"},
        {"IMG_01+jpg+/target/", ".jpg", "/target/"},
    };
    for (quint32 counter = 1; counter <= 2; ++counter) {
        SCOPED_TRACE(counter);
        ScriptFileInfo info = File();
        info.counter = counter;
        info.location = QStringLiteral("/target");
        QString name, ext, location;
        ASSERT_TRUE(host.RenameFileByScript(QString(), info, name, ext, location, error, nullptr, script.get()))
            << error.toStdString();
        EXPECT_EQ(name.toStdString(), expected[counter - 1].name);
        EXPECT_EQ(ext.toStdString(), expected[counter - 1].ext);
        EXPECT_EQ(location.toStdString(), expected[counter - 1].location);
    }
    script.reset();
    host.EndRun();
}

TEST_F(ScriptTest, RunsMadeTogetherBehaveAsRunsOnTheirOwn)
{
    CScriptHost host;
    // Counts how often the callback is entered, not how many scripts run.
    int calls = 0;
    // Without an open batch the work is still done, once.
    host.RunScriptCalls([&] { ++calls; });
    EXPECT_EQ(calls, 1);

    host.BeginRun();
    QString error;
    // The count goes up before the throw and the endless loop, so the failing items are counted
    // too: the fourth item reads 4, not 2. The loop of the third item ends only when the run is
    // stopped from outside.
    auto script = host.CompileScript(QStringLiteral("var runs = (typeof runs == 'undefined') ? 1 : runs + 1;\n"
                                                    "if (counter == 2) throw 'two';\n"
                                                    "if (counter == 3) for (;;) {}\n"
                                                    "newName = name + '_' + runs; true"),
                                     error);
    ASSERT_NE(script, nullptr) << error.toStdString();
    // Escape is pressed while the third item runs, and only then.
    bool escapeDown = false;
    // The probe refers to a local variable, so it is cleared again before the test ends.
    SetThreadEscapeProbe([&] { return escapeDown; });
    QStringList outcomes;
    host.RunScriptCalls([&] {
        ++calls;
        for (quint32 counter = 1; counter <= 4; ++counter) {
            ScriptFileInfo info = File(QStringLiteral("img%1").arg(counter));
            info.counter = counter;
            QString name, ext, location, itemError;
            // True only while item 3 runs. If it were set for the other items, their runs could be
            // stopped as well.
            escapeDown = counter == 3;
            const bool ran =
                host.RenameFileByScript(QString(), info, name, ext, location, itemError, nullptr, script.get());
            escapeDown = false;
            // Cuts off the source position so that only the message is compared; a message without
            // one is kept whole.
            outcomes << (ran ? name : itemError.left(itemError.indexOf(QStringLiteral(" in :"))));
        }
    });
    SetThreadEscapeProbe({});
    // The second call entered the callback once for all four items, after the one entry without an
    // open run.
    EXPECT_EQ(calls, 2);
    // The global lives across the runs; an error or a stop ends its own run only.
    EXPECT_EQ(outcomes, (QStringList{QStringLiteral("img1_1"), QStringLiteral("two"),
                                     QStringLiteral("脚本已被用户停止（Esc 键）"), QStringLiteral("img4_4")}));
    // Nothing of the runs is left pending for the next one.
    ScriptFileInfo info = File();
    QString name, ext, location;
    ASSERT_TRUE(host.RenameFileByScript(QString(), info, name, ext, location, error, nullptr, script.get()))
        << error.toStdString();
    // This run is made outside RunScriptCalls but in the same open run, so it finds the same
    // global and counts on to 5. Its counter is neither 2 nor 3, so it reaches the last line of
    // the script.
    EXPECT_EQ(name, QStringLiteral("IMG_01_5"));
    script.reset();
    host.EndRun();
}
