#include "script/scriptrun.h"

#include "engine/scriptfileinfo.h"
#include "script/scriptinternal.h"

#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/SourceText.h>

#include <chrono>
#include <iterator>
#include <mutex>
#include <utility>

using namespace ScriptInternal;

namespace
{

// The script's view of the current file and its outputs are process-wide, so runs of all
// threads take this lock one at a time.
std::timed_mutex g_scriptRenameLock;
const ScriptFileInfo* g_scriptRecord = nullptr;
ScriptFileTexts g_scriptTexts;

QString TrimmedFolder(const QString& text, bool emptyStaysEmpty)
{
    QString folder = text.trimmed();
    if (folder.isEmpty() && emptyStaysEmpty)
        return folder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString WithoutOneDot(const QString& extension)
{
    return extension.startsWith(u'.') ? extension.mid(1) : extension;
}

/// Makes `to` hold `from`, skipping the reference count's two atomic steps when it holds the same
/// characters already (the usual case for the texts shared by the items of one batch).
void AssignShared(QString& to, const QString& from)
{
    if (to.constData() != from.constData() || to.size() != from.size())
        to = from;
}

/// The last text normalised and its result: the items of one batch mostly share their folder,
/// location and extension, so most runs reuse the normalised text instead of building it again.
/// Used under the run lock only.
struct NormalisedText
{
    template <typename Normalise>
    const QString& Get(const QString& raw, Normalise normalise)
    {
        if (!m_valid || ((raw.constData() != m_raw.constData() || raw.size() != m_raw.size()) && raw != m_raw)) {
            m_raw = raw;
            m_normalised = normalise(raw);
            m_valid = true;
        }
        return m_normalised;
    }

private:
    QString m_raw;
    QString m_normalised;
    bool m_valid = false;
};

NormalisedText g_folder, g_ext, g_origExt, g_location, g_subDir;

/// Marks the thread's run, so that a run started inside it (a modal loop of an alert box that
/// leads to another run on the same thread) is refused instead of waiting for its own lock.
struct RunMark
{
    explicit RunMark(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~RunMark() { m_flag = false; }
    RunMark(const RunMark&) = delete;
    RunMark& operator=(const RunMark&) = delete;
    bool& m_flag;
};

thread_local bool t_inRun = false;

/// The work of the thread's frame (RunInScriptFrame), until the frame's function takes it: a
/// second call of the function finds nothing to do.
thread_local const std::function<void()>* t_frameWork = nullptr;

bool FrameWorkFunction(JSContext* /*cx*/, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (const std::function<void()>* work = std::exchange(t_frameWork, nullptr))
        (*work)();
    args.rval().setUndefined();
    return true;
}

/// Calls the work through a script function: the engine keeps its accounts of a run only for the
/// outermost script on the stack. Neither function is reachable from the batch's scripts. False
/// when the call could not be made (the work has not run then).
bool CallThroughScriptFrame(ThreadState& state)
{
    JSContext* cx = state.cx;
    JS::RootedObject global(cx, *state.global);
    JS::RootedFunction native(cx, JS_NewFunction(cx, FrameWorkFunction, 0, 0, "work"));
    if (!native)
        return false;
    static constexpr char16_t kBody[] = u"work()";
    JS::SourceText<char16_t> source;
    if (!source.init(cx, kBody, std::size(kBody) - 1, JS::SourceOwnership::Borrowed))
        return false;
    JS::CompileOptions options(cx);
    options.setFileAndLine("frame", 1);
    const char* argumentNames[] = {"work"};
    JS::RootedObjectVector scope(cx);
    JS::RootedFunction frame(cx, JS::CompileFunction(cx, scope, options, "frame", 1, argumentNames, source));
    if (!frame)
        return false;
    JS::RootedValueArray<1> arguments(cx);
    arguments[0].setObject(*JS_GetFunctionObject(native));
    JS::RootedValue ignored(cx);
    return JS_CallFunction(cx, global, frame, arguments, &ignored);
}

} // namespace

namespace ScriptInternal
{

const ScriptFileInfo& CurrentRecord()
{
    return *g_scriptRecord;
}

const ScriptFileTexts& CurrentTexts()
{
    return g_scriptTexts;
}

QString BuildScriptFilePath(const QString& folder, const QString& name, const QString& extension)
{
    QString path = folder + name;
    if (!extension.isEmpty())
        path += u'.' + extension;
    return path;
}

} // namespace ScriptInternal

bool RenameFileByScript(const QString& scriptText, const ScriptFileInfo& info, QString& newName, QString& newExtension,
                        QString& newLocation, QString& error, bool* result, const CScriptBatch::Script* script)
{
    if (!IsScriptEngineStarted()) {
        error = QStringLiteral("Error initializing KVN JavaScript module");
        return false;
    }
    ThreadState& state = CurrentThread();
    if (t_inRun) {
        error = NestedBatchErrorText();
        return false;
    }
    if (!state.batchOpen || state.cx == nullptr) {
        error = QStringLiteral("Error initializing KVN JavaScript module");
        return false;
    }
    std::unique_lock<std::timed_mutex> lock(g_scriptRenameLock, std::defer_lock);
    try {
        if (!lock.try_lock() && !lock.try_lock_until(std::chrono::steady_clock::now() + std::chrono::seconds(5))) {
            error = QStringLiteral("Failed acquiring javascript renaming lock. Timeout.");
            return false;
        }
    } catch (...) {
        error = QStringLiteral("Failed acquiring javascript renaming lock.");
        return false;
    }
    RunMark mark(t_inRun);

    // The caller's record is read in place; only the normalised texts are kept, and the items of a
    // batch mostly share them.
    g_scriptRecord = &info;
    ScriptFileTexts& file = g_scriptTexts;
    AssignShared(file.folder, g_folder.Get(info.folder, [](const QString& t) { return TrimmedFolder(t, false); }));
    AssignShared(file.ext, g_ext.Get(info.ext, WithoutOneDot));
    AssignShared(file.origExt, g_origExt.Get(info.origExt, WithoutOneDot));
    AssignShared(file.location, g_location.Get(info.location, [](const QString& t) { return TrimmedFolder(t, true); }));
    AssignShared(file.subDir, g_subDir.Get(info.subDir, [](const QString& t) { return TrimmedFolder(t, true); }));
    if (result != nullptr)
        *result = false;
    // The outputs start as the file's own values; they are read from there until the script sets them.
    for (JS::PersistentRootedString& output : state.outputs)
        output = nullptr;

    JSContext* cx = state.cx;
    BeginTimedRun(state);
    struct TimedRunEnd
    {
        ThreadState& state;
        ~TimedRunEnd() { EndTimedRun(state); }
    } timedRunEnd{state};

    if (info.loadSugar != 0 && !state.sugarLoaded) {
        if (!RunScriptText(state, QStringLiteral("require ('js/sugar.js');"), error))
            return false;
        state.sugarLoaded = true;
    }
    if (info.loadDate != 0 && !state.dateLoaded) {
        if (!RunScriptText(state, QStringLiteral("require ('js/date.js');"), error))
            return false;
        state.dateLoaded = true;
    }

    JS::RootedScript compiled(cx);
    if (script != nullptr) {
        compiled = script->Get(state);
        if (!compiled) {
            error = QStringLiteral("编译好的脚本属于另一次运行。");
            return false;
        }
    } else {
        compiled = CompileText(state, scriptText, NextSourceName(state, "script"));
        if (!compiled) {
            error = TakeErrorText(state);
            return false;
        }
    }
    JS::RootedValue value(cx);
    if (!JS_ExecuteScript(cx, compiled, &value)) {
        error = TakeErrorText(state);
        return false;
    }
    const bool truth = JS::ToBoolean(value);
    if (result != nullptr)
        *result = truth;
    // The outputs are read from their roots at each use: the raw pointers would not survive a
    // collection.
    const JS::PersistentRootedString& setName = state.Output(ScriptOutput::NewName);
    const JS::PersistentRootedString& setLocation = state.Output(ScriptOutput::NewLocation);
    const bool extensionSet = truth && state.Output(ScriptOutput::NewExt) != nullptr;
    if (truth) {
        if (setName != nullptr && JS_GetStringLength(setName) != 0)
            StringIntoText(cx, setName, newName);
        else
            AssignShared(newName, info.name);
        if (file.location.isEmpty())
            newLocation = QString();
        else if (setLocation != nullptr)
            StringIntoText(cx, setLocation, newLocation);
        else
            AssignShared(newLocation, file.location);
    } else {
        AssignShared(newName, info.name);
        AssignShared(newLocation, file.location);
    }
    // The usual case, an extension the script left alone, comes back as the caller's own text.
    if (!extensionSet && (info.ext.isEmpty() || (info.ext.startsWith(u'.') && info.ext.size() > 1))) {
        AssignShared(newExtension, info.ext);
        return true;
    }
    if (extensionSet)
        StringIntoText(cx, state.Output(ScriptOutput::NewExt), newExtension);
    else
        newExtension = file.ext;
    if (newExtension.isEmpty())
        return true;
    if (info.ext.size() == newExtension.size() + 1 && info.ext.startsWith(u'.') && info.ext.endsWith(newExtension))
        AssignShared(newExtension, info.ext);
    else
        newExtension.prepend(u'.');
    return true;
}

void RunInScriptFrame(const std::function<void()>& work)
{
    ThreadState& state = CurrentThread();
    if (!IsScriptEngineStarted() || !state.batchOpen || state.cx == nullptr || t_inRun) {
        work();
        return;
    }
    t_frameWork = &work;
    CallThroughScriptFrame(state);
    // Whatever became of the call (no memory for the function, a stop pending from an earlier run),
    // the work is done once; nothing of the frame is left pending for the next run.
    const bool notRun = t_frameWork != nullptr;
    t_frameWork = nullptr;
    if (JS_IsExceptionPending(state.cx))
        JS_ClearPendingException(state.cx);
    if (notRun)
        work();
}
