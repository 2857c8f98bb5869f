/*
 * Gives scripts their access to things outside the engine: a message box, regular expressions,
 * environment values, the clipboard and other script files. A callback converts its arguments,
 * sets its result and returns true. On an error it returns false with an exception pending, which
 * the script can catch; when the run was stopped it returns false with none pending, which ends
 * the script. Keep these two apart when changing a failure path. The user interface and the
 * program folder come from GetScriptHostServices, while the names already included live in the
 * thread's state.
 */
#include "script/scriptinternal.h"
#include "script/scriptservices.h"
#include "toolkit/pathfunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>

// Must stand before the include of pcre2.h: it maps the generic PCRE2 names to the 8-bit library,
// which is why patterns and texts are passed as UTF-8 below.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

using namespace ScriptInternal;

// The host functions alert, regEx, setEnv, getEnv, clipboard, include and require.

namespace
{

// Returns false through Throw, so a callback can return this call directly.
bool BadParameters(JSContext* cx, const char* function)
{
    return Throw(cx, QStringLiteral("'%1' function, bad parameters").arg(QLatin1StringView(function)));
}

// These deleters let unique_ptr free the PCRE2 objects on every way out of RegExFunction,
// including the early returns.
struct CodeDeleter
{
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter
{
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

/// Ten pairs: the whole match and nine groups. A match with more groups reports 0 and fills no tag.
constexpr uint32_t kRegExPairs = 10;

// Runs a script file in the batch's global at most once per name after a success. The two modes
// differ when the file cannot be opened: include carries on with undefined, require throws.
// Otherwise the result is the value the file's script evaluates to.
bool IncludeScriptFile(JSContext* cx, unsigned argc, JS::Value* vp, bool require)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 1)
        return BadParameters(cx, "include");
    QString name;
    if (!ArgumentText(cx, args, 0, name))
        return false;
    ThreadState& state = CurrentThread();
    // Only A to Z are lowered, as the C library does in its default locale.
    std::string key = name.toUtf8().toStdString();
    // The key comes from the name as passed, before the folder is added or separators change:
    // "Sub\Tools.JS" becomes "sub\tools.js". The file itself is opened under the unlowered name,
    // which matters on case-sensitive file systems.
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    // Set early because the paths that skip the file return without touching the result again.
    args.rval().setUndefined();
    if (state.includedFiles.count(key) != 0)
        return true;

    // A folder given by the host services takes precedence over the program's own folder.
    QString folder = GetScriptHostServices().programFolder;
    if (folder.isEmpty())
        folder = GetProgramFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    // Names written on Windows use "\" as separator.
    QString relative = name;
    relative.replace(u'\\', u'/');
    QString path = folder + relative;
    // Falls back to the name as given, which serves absolute paths and names relative to the
    // current directory; the error text below therefore quotes that directory.
    if (!QFileInfo::exists(path))
        path = name;

    QFile file(path);
    // Only plain files: a named pipe or a device would hold the run in a wait no watchdog can end.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (!require) {
            // Remembering the missing file spares later includes of the same name the search on
            // disk.
            state.includedFiles.insert(key);
            return true;
        }
        return Throw(cx, QStringLiteral("'require' function, can not open file : ") + path +
                             QStringLiteral(" [location: ") + QDir::currentPath() + u']');
    }
    const QString text = QString::fromUtf8(file.readAll());
    file.close();

    // Compiling and running can both trigger a garbage collection, so script and value have to be
    // rooted for as long as they are used here.
    JS::RootedScript script(cx, CompileText(state, text, path.toStdString()));
    JS::RootedValue value(cx);
    if (!script || !JS_ExecuteScript(cx, script, &value)) {
        if (!JS_IsExceptionPending(cx))
            return false; // stopped by the watchdog or Escape: nothing may catch that
        // TakeErrorText clears the file's exception while building its text, and a new one with
        // the include prefix is then thrown in its place.
        return Throw(cx, QStringLiteral("'include' function, error: ") + TakeErrorText(state));
    }
    args.rval().set(value);
    // Recorded only after success, so a file that failed to compile or run is tried again by the
    // next call.
    state.includedFiles.insert(key);
    return true;
}

} // namespace

namespace ScriptInternal
{

bool AlertFunction(JSContext* cx, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    QString text;
    if (!ArgumentText(cx, args, 0, text))
        return false;
    args.rval().setUndefined();
    const ScriptHostServices services = GetScriptHostServices();
    // With no user interface the alert shows nothing and the script goes on.
    if (services.userInterface) {
        // The time the user takes to read the box does not count against the run's limit.
        const WatchdogPause pause;
        // The box gets a callback for the stop request, so that it can notice one while it is
        // open.
        services.userInterface->Alert(text, [] { return StopRequested(); });
    }
    // An Escape pressed while the box was open ends the run now.
    return !StopRequested();
}

// Returns the replacement with its tags filled from the first match, not the text with the match
// replaced. Text "IMG_12", pattern "([A-Z]+)_(\d+)" and replacement "\2-\1" give "12-IMG".
bool RegExFunction(JSContext* cx, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 3 && args.length() != 4)
        return BadParameters(cx, "regEx");
    QString text;
    QString pattern;
    QString replacement;
    if (!ArgumentText(cx, args, 0, text) || !ArgumentText(cx, args, 1, pattern) ||
        !ArgumentText(cx, args, 2, replacement))
        return false;
    const Qt::CaseSensitivity matchCase =
        args.length() == 4 && JS::ToBoolean(args[3]) ? Qt::CaseSensitive : Qt::CaseInsensitive;

    const QByteArray patternUtf8 = pattern.toUtf8();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // The length is passed explicitly, so a zero character does not cut the pattern short.
    // PCRE2_UTF makes the pattern work on characters: "." takes both bytes of an "é".
    std::unique_ptr<pcre2_code, CodeDeleter> code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(patternUtf8.constData()),
                                                                static_cast<PCRE2_SIZE>(patternUtf8.size()), PCRE2_UTF,
                                                                &errorCode, &errorOffset, nullptr));
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(errorCode, message, sizeof message);
        return Throw(cx, QStringLiteral("ERROR: regex did not compile '%1': %2\n")
                             .arg(pattern, QString::fromUtf8(reinterpret_cast<const char*>(message))));
    }
    const QByteArray textUtf8 = text.toUtf8();
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> match(pcre2_match_data_create(kRegExPairs, nullptr));
    const int result = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(textUtf8.constData()),
                                   static_cast<PCRE2_SIZE>(textUtf8.size()), 0, 0, match.get(), nullptr);
    // A negative result covers no match as well as a matching error; in both cases, and for an
    // empty replacement, the text comes back unchanged.
    if (result < 0 || replacement.isEmpty())
        return ReturnText(cx, args, text);
    QString output = replacement;
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(match.get());
    // The result is one more than the highest group that was set: 3 means that groups 1 and 2 are
    // filled in. Group 0, the whole match, has no tag.
    for (int group = 1; group < result; ++group) {
        // Offsets count bytes of the UTF-8 text, so the group is cut from textUtf8 and decoded
        // afterwards; they would not fit the UTF-16 positions of text.
        const PCRE2_SIZE start = offsets[2 * group];
        const PCRE2_SIZE end = offsets[2 * group + 1];
        // A group that took no part in the match fills its tag with the empty text. Groups are
        // copied whole, whatever their length.
        const QString value =
            start == PCRE2_UNSET ? QString()
                                 : QString::fromUtf8(textUtf8.constData() + start, static_cast<qsizetype>(end - start));
        output.replace(QStringLiteral("\\%1").arg(group), value, matchCase);
    }
    return ReturnText(cx, args, output);
}

// Returns the value it has set, so a script can use the call inside an expression; a failure to
// set it becomes an exception.
bool SetEnvFunction(JSContext* cx, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 2)
        return BadParameters(cx, "setEnv");
    QString name;
    QString value;
    if (!ArgumentText(cx, args, 0, name) || !ArgumentText(cx, args, 1, value))
        return false;
    if (!SetScriptEnvironmentValue(name, value))
        return Throw(cx, QStringLiteral("'setEnv' function error: unable to set environment variable"));
    return ReturnText(cx, args, value);
}

bool GetEnvFunction(JSContext* cx, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 1)
        return BadParameters(cx, "getEnv");
    QString name;
    if (!ArgumentText(cx, args, 0, name))
        return false;
    // The optional keeps a missing variable, which throws, apart from one that is set but empty,
    // which returns an empty text.
    const std::optional<QString> value = GetScriptEnvironmentValue(name);
    if (!value)
        return Throw(cx, QStringLiteral("'getEnv' function error: cannot get environment variable"));
    return ReturnText(cx, args, *value);
}

bool ClipboardFunction(JSContext* cx, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 0)
        return BadParameters(cx, "clipboard");
    const ScriptHostServices services = GetScriptHostServices();
    // Without a user interface the script gets an empty text rather than an error.
    return ReturnText(cx, args, services.userInterface ? services.userInterface->ClipboardText() : QString());
}

bool IncludeFunction(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return IncludeScriptFile(cx, argc, vp, false);
}

bool RequireFunction(JSContext* cx, unsigned argc, JS::Value* vp)
{
    return IncludeScriptFile(cx, argc, vp, true);
}

} // namespace ScriptInternal
