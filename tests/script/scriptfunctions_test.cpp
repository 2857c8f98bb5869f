/*
 * Runs short scripts through the fixture's Run helper and compares the new name or the error text
 * with exact strings, for the functions a script can call: file properties, metadata, regular
 * expressions, environment values, messages, included files and the optional libraries. Most tests
 * hold a table of expressions, and ExpectAll passes each one to a small lambda that turns it into
 * a full script ending in true. Fakes for metadata, EXIF data and the user interface are put in
 * place with UseServices before the scripts that should see them. Files that scripts read from
 * disk are written to a temporary folder belonging to the running test.
 */
#include "filelist/listingservices.h"
#include "filelist/listitemdata.h"
#include "scripttestsupport.h"
#include "support/tempdirtest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace
{

// Each test gets its own fixture object and so its own folder, which QTemporaryDir removes on
// destruction; files written by one test do not reach another.
class ScriptFunctionTest : public ScriptTest
{
protected:
    // The fatal check keeps the test body from running when the folder could not be created,
    // because paths built on it would then point somewhere else.
    void SetUp() override
    {
        ScriptTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }

    // The path has no trailing slash, so a caller that needs a folder prefix adds one itself.
    QString Folder() const { return m_dir.path(); }

    // Creates the file with its parent folders and returns the full path. A failed open is only
    // recorded with EXPECT, since ASSERT cannot be used in a function that returns a value; the
    // path is returned either way.
    QString WriteFile(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(relative);
        // QFile does not create folders, so a name such as lib/count.js could not be opened
        // without this step.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes may still sit in the file's buffer here; the destructor closes the file on
        // return, so the caller finds them on disk.
        file.write(bytes);
        return path;
    }

    /// The new name a script gives, or its error text.
    static std::string NameOrError(const QString& script, const ScriptFileInfo& info = File())
    {
        const ScriptOutcome outcome = Run(script, info);
        // The error keeps its " in : " part, so an exact comparison also fixes the quoted source
        // line and the columns.
        return (outcome.ok ? outcome.name : outcome.error).toStdString();
    }

    /// The new name a script gives, or the thrown text of its error (without the script's line).
    static std::string NameOrMessage(const QString& script, const ScriptFileInfo& info = File())
    {
        const ScriptOutcome outcome = Run(script, info);
        if (outcome.ok)
            return outcome.name.toStdString();
        // The last separator is the right one to cut at, because an error from an included file
        // carries a separator of its own that belongs to the message. When there is none,
        // lastIndexOf gives -1 and left(-1) returns the whole text.
        const qsizetype at = outcome.error.lastIndexOf(QStringLiteral(" in : "));
        return outcome.error.left(at).toStdString();
    }

    QTemporaryDir m_dir;
};

// One table row. The expected text can be a name or an error message, as the runners return both
// in the same way.
struct TextCase
{
    std::string script;
    std::string expected;
};

// Runs the cases in table order against the same file info, so a case can depend on an earlier
// one, as the getEnv case does on setEnv. The order of such rows must be kept.
void ExpectAll(const std::vector<TextCase>& cases, const ScriptFileInfo& info,
               const std::function<std::string(const QString&, const ScriptFileInfo&)>& run)
{
    for (const TextCase& c : cases) {
        // Adds the script text to a failure message, which otherwise would not tell which row of
        // the table failed.
        SCOPED_TRACE(c.script);
        const std::string result = run(QString::fromStdString(c.script), info);
        // A mismatch is not fatal, so the remaining cases still run and report.
        EXPECT_EQ(result, c.expected);
    }
}

/// Maps that stand for the metadata readers.
class CFakeMetadata final : public IMetadataSource
{
public:
    bool ReadExifProperties(const QString& path, QHash<QString, QString>& properties) override
    {
        // Recorded before the readable check, so a refused read leaves its path here too.
        paths << path;
        if (!readable)
            return false;
        properties.insert(QStringLiteral("exif:Make"), QStringLiteral("Canon"));
        properties.insert(QStringLiteral("exif:DateTimeOriginal"), QStringLiteral("2023:05:17 10:20:30"));
        return true;
    }
    // Returns 0 on success and 1 for an unknown key. The comparison is exact, so the script's
    // 'HASH:MD5' gives a digest only if the caller lowers the key first. The readable switch is
    // not consulted, which lets a test show that digests still work when the other readers fail.
    int GetFileHashProperty(const QString&, const QString& key, QString& value) override
    {
        if (key != QStringLiteral("hash:md5"))
            return 1;
        value = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
        return 0;
    }
    // The values are display texts, with digit grouping and units, so the number and date
    // functions have to parse them. Size is entered under both its canonical name and its label to
    // test the two ways of looking it up.
    bool EnumerateFileProperties(const QString&, QHash<QString, QString>& byCanonicalName,
                                 QHash<QString, QString>& byLabel) override
    {
        if (!readable)
            return false;
        byCanonicalName.insert(QStringLiteral("System.Size"), QStringLiteral("1,234 KB"));
        byCanonicalName.insert(QStringLiteral("System.Image.Dimensions"), QStringLiteral("1920 x 1080"));
        byCanonicalName.insert(QStringLiteral("System.Title"), QStringLiteral("no digits"));
        // Larger than a signed 32-bit integer can hold; filePropertyNum is expected to give the
        // limit 2147483647 instead of a wrapped value.
        byCanonicalName.insert(QStringLiteral("System.Big"), QStringLiteral("99999999999"));
        byCanonicalName.insert(QStringLiteral("System.DateModified"), QStringLiteral("2021-03-04 05:06:07"));
        // The three years probe the date range: 1950 is before the epoch and still a date, 1850 is
        // before 1900 and gives undefined, and 3500 is still a date.
        byCanonicalName.insert(QStringLiteral("System.Old"), QStringLiteral("1950-06-01 12:00:00"));
        byCanonicalName.insert(QStringLiteral("System.Ancient"), QStringLiteral("1850-06-01 12:00:00"));
        byCanonicalName.insert(QStringLiteral("System.Far"), QStringLiteral("3500-01-02 03:04:05"));
        byLabel.insert(QStringLiteral("Size"), QStringLiteral("1,234 KB"));
        return true;
    }
    // Set to false, this makes the EXIF and property reads fail while the object stays installed.
    bool readable = true;
    QStringList paths;
};

// Answers only for paths ending in .jpg, so one fake serves both a picture with EXIF data and a
// file without any.
class CFakeExifReader final : public CListingMetadataSource
{
public:
    std::optional<ExifReadout> ReadExif(const QString& path, ExifFileKind) const override
    {
        if (!path.endsWith(QStringLiteral(".jpg")))
            return std::nullopt;
        ExifReadout readout;
        // Seconds since the epoch; scripts see milliseconds, so the tests divide getTime() by 1000
        // before comparing.
        readout.dateTimeOriginal = 1684318830;
        readout.aperture = QStringLiteral("2.8");
        readout.shutterSpeed = QStringLiteral("250");
        readout.make = QStringLiteral("Nikon");
        readout.model = QStringLiteral("Z6");
        return readout;
    }
};

// Keeps the alert texts in call order instead of showing them, and ignores the callback it is
// given. The clipboard text is fixed so that a script's result can be predicted.
class CFakeUserInterface final : public IScriptUserInterface
{
public:
    void Alert(const QString& text, const std::function<bool()>&) override { alerts << text; }
    QString ClipboardText() override { return QStringLiteral("clip text"); }
    QStringList alerts;
};

} // namespace

// Property names are accepted in any mix of cases, and the container index counts from the
// innermost folder outwards.
TEST_F(ScriptFunctionTest, ObjectGivesFolderLevelsNumbersAndDates)
{
    // The folder has three levels: container[1] is x, container[2] is 2023 and container[3] is
    // Photos. Index 4 is past the top and gives empty text, while 0 and 12 are refused as
    // undefined properties.
    ScriptFileInfo info = File(QStringLiteral("IMG_01"), QStringLiteral(".jpg"), QStringLiteral("/Photos/2023/x"));
    info.numberText = QStringLiteral("007");
    // Given in seconds while a script date counts milliseconds, hence the three extra zeros
    // expected from getTime().
    info.autoDate = 1700000000;
    const std::vector<TextCase> cases = {
        {"String(object('FOLDER'))", "/Photos/2023/x/"},
        {"String(object('containers'))", "3"},
        {"object('container')", "x"},
        {"object('Container[1]')", "x"},
        {"object('CONTAINER[2]')", "2023"},
        {"object('container[3]')", "Photos"},
        {"'[' + object('container[4]') + ']'", "[]"},
        {"object('container[0]')", "Function 'object': property 'container[0]' is undefined"},
        {"object('container[12]')", "Function 'object': property 'container[12]' is undefined"},
        {"object('auto number') + object('AutoNumber')", "007007"},
        {"String(object('auto date').getTime())", "1700000000000"},
        {"typeof object('isdir') + object('isdir')", "number0"},
        {"object('name')", "Function 'object': property 'name' is undefined"},
        {"object()", "'object' function, bad parameters"},
        {"object('a', 'b')", "'object' function, bad parameters"},
    };
    // The closing true is the script's completion value. With a false value the host would keep
    // the file's own name, and the result of the expression would be lost.
    ExpectAll(cases, info, [](const QString& expression, const ScriptFileInfo& file) {
        return NameOrMessage(QStringLiteral("newName = ") + expression + QStringLiteral("; true"), file);
    });

    // Auto dates are the time itself, also far ahead; before 1900 the time 0.
    for (const auto& [seconds, expected] :
         {std::pair<qint64, const char*>{40000000000, "40000000000"}, {-2300000000, "0"}, {0, "0"}}) {
        // A copy, so the changed date does not carry over to the other values or to the shared
        // info.
        ScriptFileInfo dated = info;
        dated.autoDate = seconds;
        EXPECT_EQ(NameOrError(QStringLiteral("newName = String(object('autodate').getTime() / 1000); true"), dated),
                  expected);
    }

    // The root has no levels.
    ScriptFileInfo root = File(QStringLiteral("a"), QString(), QStringLiteral("/"));
    // Index 2 is a permitted index that finds no level here, so it gives empty text and not the
    // undefined-property error.
    EXPECT_EQ(
        NameOrError(QStringLiteral("newName = object('containers') + '[' + object('container[2]') + ']'; true"), root),
        "0[]");
}

TEST_F(ScriptFunctionTest, ObjectReadsSizeAndTimesFromTheRowOrTheFile)
{
    // Five bytes, which is the size the first script must report.
    const QString path = WriteFile(QStringLiteral("a.txt"), "12345");
    // setFileTime works only on an open file, so the file is opened again after WriteFile has
    // closed it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1600000000), QFileDevice::FileModificationTime));
    file.close();

    // No row record is attached yet, so size and time have to come from the disk.
    ScriptFileInfo onDisk = File(QStringLiteral("a"), QStringLiteral(".txt"), Folder());
    EXPECT_EQ(NameOrError(QStringLiteral("newName = object('size') + '|' + object('modified').getTime() / 1000; true"),
                          onDisk),
              "5|1600000000");

    // With a row record the times are the row's.
    ListItemData row;
    row.created = 1500000000;
    row.modified = 1500000001;
    row.accessed = 1500000002;
    // This is a plain pointer, so the row must stay alive for as long as scripts run with this
    // info. Its three times differ by one second each, which would show a mix-up between them.
    onDisk.item = &row;
    EXPECT_EQ(NameOrError(QStringLiteral("newName = [object('created'), object('Modified'), object('ACCESSED')]"
                                         ".map(d => d.getTime() / 1000).join(); true"),
                          onDisk),
              "1500000000,1500000001,1500000002");

    // A folder's size is 0 without looking; a missing file's size is an error; its times are 0.
    ScriptFileInfo folder = File(QStringLiteral("nothere"), QString(), QStringLiteral("/no/such"));
    // Without this flag the path would give the size error that the missing file gives below. The
    // expected "01" is the size 0 followed by the isdir value 1.
    folder.isDir = 1;
    EXPECT_EQ(NameOrError(QStringLiteral("newName = String(object('size')) + object('isdir'); true"), folder), "01");
    ScriptFileInfo missing = File(QStringLiteral("gone"), QStringLiteral(".txt"), QStringLiteral("/no/such"));
    EXPECT_EQ(NameOrMessage(QStringLiteral("newName = object('size'); true"), missing),
              "'object' function -> \"size\", error retrieving file size of /no/such/gone.txt");
    // Unlike the size, a missing time raises no error; it is a date at the epoch.
    EXPECT_EQ(NameOrError(QStringLiteral("newName = String(object('modified').getTime()); true"), missing), "0");

    // A named pipe is not opened (that would wait for a writer).
    ASSERT_EQ(mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    ScriptFileInfo pipe = File(QStringLiteral("pipe"), QString(), Folder());
    // If the host opened the pipe, this line would hang rather than fail.
    EXPECT_EQ(NameOrError(QStringLiteral("newName = String(object('size')); true"), pipe), "0");
}

TEST_F(ScriptFunctionTest, ExifReadsTheRowOrTheFile)
{
    ListItemData row;
    row.SetTimeTaken(1684318830);
    row.Metadata().exifAperture = QStringLiteral("4");
    row.Metadata().exifMake = QStringLiteral("Canon");
    // Extraction is still off in this info. The row does hold values, yet both keys below get the
    // refusal, even the unknown one, so the switch is checked before the key.
    ScriptFileInfo listed = File();
    listed.item = &row;
    const QString offText =
        QStringLiteral("Function 'exif': EXIF values are not being extracted. To extract EXIF values "
                       "from images, set the menu option to extract EXIF data in Korvane.");
    for (const char* key : {"%a", "nonsense"}) {
        const ScriptOutcome off = Run(QStringLiteral("newName = exif('%1'); true").arg(QLatin1StringView(key)), listed);
        EXPECT_TRUE(off.error.startsWith(offText + QStringLiteral(" in : "))) << off.error.toStdString();
    }
    listed.exifEnabled = 1;
    // Keys ignore case, 'taken' and '%D' name the same time, and a value the row does not have,
    // here the model, is empty text. The doubled number is the same seconds value joined twice as
    // text.
    const std::vector<TextCase> rowCases = {
        {"exif('%A') + exif('%ma')", "4Canon"},
        {"String(exif('taken').getTime() / 1000) + exif('%D').getTime() / 1000", "16843188301684318830"},
        {"'[' + exif('%mo') + ']'", "[]"},
        {"exif('%z')", "Function 'exif': property '%z' is undefined"},
        {"exif()", "'exif' function, bad parameters"},
    };
    const auto run = [](const QString& expression, const ScriptFileInfo& file) {
        return NameOrMessage(QStringLiteral("newName = ") + expression + QStringLiteral("; true"), file);
    };
    ExpectAll(rowCases, listed, run);

    // Without a row (the dialog's test) the file itself is read; without EXIF data, placeholders.
    UseServices([](ScriptHostServices& s) { s.listingMetadata = std::make_shared<CFakeExifReader>(); });
    // File() leaves the extraction switch off, as the refusals above show, yet the values arrive:
    // without a row the switch does not block reading. The path ends in .jpg, so the fake reader
    // answers.
    ExpectAll({{"[exif('%a'), exif('%e'), exif('%ma'), exif('%mo'), exif('taken').getTime() / 1000].join()",
                "2.8,250,Nikon,Z6,1684318830"}},
              File(), run);
    // The .txt path makes the fake reader return nothing. Each text key then gives its own
    // placeholder, and the date becomes the epoch, since a date has no placeholder text.
    ExpectAll(
        {{"[exif('%a'), exif('%e'), exif('%xb'), exif('%f'), exif('%c'), exif('%ma'), exif('%mo'), "
          "exif('%d').getTime()].join()",
          "ApertureValue,ExposureValue,ExposureBiasValue,FocalLengthValue,CommentsValue,CameraMake,CameraModel,0"}},
        File(QStringLiteral("notes"), QStringLiteral(".txt")), run);
}

TEST_F(ScriptFunctionTest, FilePropertiesComeFromTheReadersByNameOrLabel)
{
    // The test keeps its own reference so that it can read the recorded paths and flip the
    // readable switch after the service has been installed.
    auto metadata = std::make_shared<CFakeMetadata>();
    UseServices([&](ScriptHostServices& s) { s.metadata = metadata; });
    // Names starting with exif: are case-sensitive, while hash: keys are not. Unknown names give
    // empty text. The number function drops the comma in "1,234 KB", takes the first number of
    // "1920 x 1080" and gives 0 for text without digits; the missing property leaves nothing after
    // the last comma of the join.
    const std::vector<TextCase> cases = {
        {"fileProperty('exif:Make')", "Canon"},
        {"'[' + fileProperty('EXIF:Make') + ']'", "[]"},
        {"fileProperty('hash:md5') == fileProperty('HASH:MD5')", "true"},
        {"fileProperty('hash:md5')", "d41d8cd98f00b204e9800998ecf8427e"},
        {"'[' + fileProperty('hash:nope') + ']'", "[]"},
        {"fileProperty('System.Size') + '|' + fileProperty('Size')", "1,234 KB|1,234 KB"},
        {"'[' + fileProperty('System.Missing') + ']'", "[]"},
        {"[filePropertyNum('System.Size'), filePropertyNum('System.Image.Dimensions'), filePropertyNum('System.Title'),"
         " filePropertyNum('System.Big'), filePropertyNum('System.Missing')].join()",
         "1234,1920,0,2147483647,"},
        {"(d => [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()]"
         ".join())(filePropertyDate('exif:DateTimeOriginal'))",
         "2023,5,17,10,20,30"},
        {"(d => [d.getFullYear(), d.getMonth() + 1, d.getHours()].join())(filePropertyDate('System.DateModified'))",
         "2021,3,5"},
        // Dates before 1970 and after 3000 are what they say; before 1900 there is none.
        {"[filePropertyDate('System.Old').getFullYear(), filePropertyDate('System.Far').getFullYear(), "
         "typeof filePropertyDate('System.Ancient')].join()",
         "1950,3500,undefined"},
        {"String(filePropertyDate('exif:Make')) + filePropertyDate('System.Title') + "
         "filePropertyDate('System.Missing')",
         "undefinedundefinedundefined"},
        {"fileProperty()", "'fileProperty' function, bad parameters"},
        {"filePropertyNum(1, 2)", "'filePropertyNum' function, bad parameters"},
        {"filePropertyDate()", "'filePropertyDate' function, bad parameters"},
    };
    // The result goes through String(), so undefined becomes the word "undefined" and can be
    // compared like any other text.
    ExpectAll(cases, File(), [](const QString& expression, const ScriptFileInfo& file) {
        return NameOrMessage(QStringLiteral("var r = ") + expression + QStringLiteral("; newName = String(r); true"),
                             file);
    });
    // The first recorded path belongs to the first case, and shows that folder, name and extension
    // are joined into one full path. value(0) gives an empty string if nothing was read, so the
    // check fails instead of crashing.
    EXPECT_EQ(metadata->paths.value(0), QStringLiteral("/photos/2023/IMG_01.jpg"));

    // A reader that fails gives undefined; a digest never does.
    metadata->readable = false;
    // Array join would turn undefined into empty text, so typeof is used to tell a failed read
    // from an empty property.
    EXPECT_EQ(NameOrError(QStringLiteral("newName = [typeof fileProperty('exif:Make'), typeof fileProperty('Size'), "
                                         "typeof filePropertyNum('Size'), fileProperty('hash:md5')].join(); true")),
              "undefined,undefined,undefined,d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(ScriptFunctionTest, RegExFillsTheTemplateWithTheGroups)
{
    // Backslashes are halved twice, by C++ and then by the script: '\\\\2' in this source reaches
    // regEx as \2. Without a match, or with an empty template, the input comes back unchanged. A
    // group that took no part is empty, but a group number the pattern does not have stays as
    // written, so \3 remains. The 300-character case guards against a length limit on groups.
    const std::vector<TextCase> cases = {
        {"regEx('12-abc', '(\\\\d+)-(.*)', '\\\\2 \\\\1')", "abc 12"},
        {"regEx('no match', '(\\\\d+)-(.*)', '\\\\2 \\\\1')", "no match"},
        {"regEx('12-abc', '(\\\\d+)-(.*)', '')", "12-abc"},
        {"regEx('12-abc', '(\\\\d+)-(.*)', '\\\\3|\\\\1')", "\\3|12"},
        {"regEx('abc', '(x)?(abc)', '[\\\\1][\\\\2]')", "[][abc]"},
        {"regEx('名前-abc', '(.+)-(.+)', '\\\\2\\\\1', true)", "abc名前"},
        {"regEx('" + std::string(300, 'x') + "', '(x+)', '\\\\1').length", "300"},
        {"regEx('a', 'b')", "'regEx' function, bad parameters"},
        {"regEx('a', '(b', 'c')", "ERROR: regex did not compile '(b': missing closing parenthesis\n"},
    };
    ExpectAll(cases, File(), [](const QString& expression, const ScriptFileInfo& file) {
        return NameOrMessage(QStringLiteral("newName = String(") + expression + QStringLiteral("); true"), file);
    });
    // Five arguments are too many, as two are too few. NameOrError keeps the source position, so
    // only the first 32 characters, the length of the expected message, are compared.
    EXPECT_EQ(NameOrError(QStringLiteral("newName = regEx('a', 'a', 'b', true, 5); true")).substr(0, 32),
              "'regEx' function, bad parameters");
}

TEST_F(ScriptFunctionTest, EnvironmentValuesStayInTheProgramsOwnTable)
{
    // Set but empty has to differ from not set: the first gives empty text, the second an error.
    qputenv("KVN_SCRIPT_EMPTY", "");
    // The setEnv row comes first because the next row reads the value it stores. setEnv returns
    // the value it was given, and a name containing an equals sign is refused.
    const std::vector<TextCase> cases = {
        {"setEnv('KVN_SCRIPT_VAR', 'value one')", "value one"},
        {"getEnv('KVN_SCRIPT_VAR')", "value one"},
        {"'[' + getEnv('KVN_SCRIPT_EMPTY') + ']'", "[]"},
        {"getEnv('HOME') == '" + qEnvironmentVariable("HOME").toStdString() + "'", "true"},
        {"getEnv('KVN_NOT_SET_ANYWHERE')", "'getEnv' function error: cannot get environment variable"},
        {"setEnv('A=B', 'x')", "'setEnv' function error: unable to set environment variable"},
        {"setEnv('x')", "'setEnv' function, bad parameters"},
        {"getEnv()", "'getEnv' function, bad parameters"},
    };
    ExpectAll(cases, File(), [](const QString& expression, const ScriptFileInfo& file) {
        return NameOrMessage(QStringLiteral("newName = String(") + expression + QStringLiteral("); true"), file);
    });
    // A later batch sees the value; the process environment never does.
    EXPECT_EQ(NameOrError(QStringLiteral("newName = getEnv('KVN_SCRIPT_VAR'); true")), "value one");
    EXPECT_FALSE(qEnvironmentVariableIsSet("KVN_SCRIPT_VAR"));
    // A value of the process can be shadowed for scripts only.
    EXPECT_EQ(NameOrError(QStringLiteral("setEnv('HOME', '/elsewhere'); newName = getEnv('HOME'); true")),
              "/elsewhere");
    EXPECT_NE(qEnvironmentVariable("HOME"), QStringLiteral("/elsewhere"));
}

TEST_F(ScriptFunctionTest, AlertAndClipboardGoThroughTheUserInterface)
{
    auto ui = std::make_shared<CFakeUserInterface>();
    UseServices([&](ScriptHostServices& s) { s.userInterface = ui; });
    // An argument that is not given is shown as "undefined", and arguments after the first are
    // ignored. The clipboard function is stricter and refuses an argument.
    EXPECT_EQ(NameOrError(QStringLiteral("alert(name); alert(); alert(1, 2); newName = clipboard(); true")),
              "clip text");
    EXPECT_EQ(ui->alerts, (QStringList{QStringLiteral("IMG_01"), QStringLiteral("undefined"), QStringLiteral("1")}));
    EXPECT_EQ(NameOrError(QStringLiteral("clipboard(1)")),
              "'clipboard' function, bad parameters in : clipboard(1) [Line:1 Start:9 End:10]");
    // Without a user interface nothing is shown and the clipboard is empty.
    UseServices([](ScriptHostServices& s) { s.userInterface.reset(); });
    EXPECT_EQ(NameOrError(QStringLiteral("alert('x'); newName = '[' + clipboard() + ']'; true")), "[]");
}

TEST_F(ScriptFunctionTest, IncludeAndRequireRunAFileOncePerBatch)
{
    // Counts its own runs in a global variable and ends with a text, which becomes the return
    // value of include. The count tells a file that ran again from one that was skipped.
    WriteFile(QStringLiteral("lib/count.js"),
              "var count = (typeof count == 'undefined') ? 1 : count + 1; 'ran ' + count");
    // The throw is on the second line so that the expected Line:2 proves the position is counted
    // within the included file.
    WriteFile(QStringLiteral("lib/throws.js"), "var a = 1;\nthrow 'oops'");
    WriteFile(QStringLiteral("lib/broken.js"), "var = ;");
    const QString folder = Folder();
    // The slash is added because the folder text lacks one and the program folder is given with
    // one.
    UseServices([&](ScriptHostServices& s) { s.programFolder = folder + u'/'; });
    // A repeated include gives undefined, which join shows as empty, so "ran 1,,,1" means one run
    // and two skips. Letter case does not make a new key, but a backslash does. A missing file is
    // an error only for require, and only when an include of the same name has not come before it.
    // Errors inside a required file and wrong argument counts are reported under the name include.
    const std::vector<TextCase> cases = {
        {"include('lib/count.js')", "ran 1"},
        {"[include('lib/count.js'), include('LIB/COUNT.JS'), require('lib/count.js'), count].join()", "ran 1,,,1"},
        // Another key for the same file: it runs again.
        {"[include('lib/count.js'), include('lib\\\\count.js'), count].join()", "ran 1,ran 2,2"},
        {"[typeof include('missing.js'), typeof require('missing.js')].join()", "undefined,undefined"},
        {"require('missing.js')",
         "'require' function, can not open file : missing.js [location: " + QDir::currentPath().toStdString() + "]"},
        {"require('lib/throws.js')", "'include' function, error: oops in : throw 'oops' [Line:2 Start:0 End:5]"},
        {"include('lib/broken.js')", "'include' function, error: SyntaxError: missing variable name in : var = ; "
                                     "[Line:1 Start:4 End:5]"},
        {"include()", "'include' function, bad parameters"},
        {"require('a', 'b')", "'include' function, bad parameters"},
    };
    // Each case starts with a new global object and no files marked as run, which is why the first
    // include in each row reports "ran 1" again.
    ExpectAll(cases, File(), [](const QString& expression, const ScriptFileInfo& file) {
        return NameOrMessage(QStringLiteral("newName = String(") + expression + QStringLiteral("); true"), file);
    });
    // Only plain files run: a folder or a named pipe is a file that cannot be opened.
    ASSERT_EQ(mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("lib/pipe.js"))).constData(), 0600), 0);
    // The message names the full path here, since the file was found below the program folder; for
    // the missing file above it shows the name as the script gave it.
    EXPECT_EQ(NameOrMessage(QStringLiteral("newName = String(require('lib/pipe.js')); true")),
              "'require' function, can not open file : " + folder.toStdString() +
                  "/lib/pipe.js [location: " + QDir::currentPath().toStdString() + "]");
    // For include, a folder counts as a file that is not there, so the result is undefined without
    // an error.
    EXPECT_EQ(NameOrError(QStringLiteral("newName = String(include('lib')); true")), "undefined");

    // A name that is not below the program's folder is opened as given.
    const QString absolute = folder + QStringLiteral("/lib/count.js");
    EXPECT_EQ(NameOrError(QStringLiteral("newName = require('%1'); true").arg(absolute)), "ran 1");
}

TEST_F(ScriptFunctionTest, SugarAndDateLibrariesLoadFromTheJsFolder)
{
    ScriptFileInfo sugar = File(QStringLiteral("hello world"));
    // Makes the library load before the script. Neither capitalize on a string nor max on an array
    // is part of the language, so the script would throw without it.
    sugar.loadSugar = 1;
    EXPECT_EQ(NameOrError(QStringLiteral("newName = name.capitalize(true) + '|' + [3, 1, 2].max(); true"), sugar),
              "Hello World|3");
    ScriptFileInfo date = File();
    date.loadDate = 1;
    // Months count from 0, so 4 is May. The format argument of toString and a Date.parse that
    // returns a date instead of a number both come from the library.
    EXPECT_EQ(NameOrError(QStringLiteral("newName = new Date(2023, 4, 17).toString('yyyy-MM-dd') + '|' + "
                                         "Date.parse('2023-05-17').getDate(); true"),
                          date),
              "2023-05-17|17");

    // Without the js folder the library line fails with the require text.
    UseServices([](ScriptHostServices& s) { s.programFolder = QStringLiteral("/no/such/folder/"); });
    // The script itself is only true, so the error and its position belong to the require line
    // that runs ahead of it.
    EXPECT_EQ(NameOrError(QStringLiteral("true"), date),
              "'require' function, can not open file : js/date.js [location: " + QDir::currentPath().toStdString() +
                  "] in : require ('js/date.js'); [Line:1 Start:8 End:9]");
}
