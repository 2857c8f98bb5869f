#include "script/scriptrun.h"

#include "engine/scriptfileinfo.h"
#include "script/scriptinternal.h"

#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>

#include <chrono>
#include <mutex>

using namespace ScriptInternal;

namespace
{

// The script's view of the current file and its outputs are process-wide, so runs of all
// threads take this lock one at a time.
std::timed_mutex g_scriptRenameLock;
ScriptFileInfo g_scriptGlobals;
ScriptOutputTexts g_scriptOutputs;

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

/// The last text normalised and its result: the items of one batch mostly share their folder,
/// location and extension, so most runs reuse the normalised text instead of building it again.
/// Used under the run lock only.
struct NormalisedText
{
    template <typename Normalise>
    const QString& Get(const QString& raw, Normalise normalise)
    {
        if (!m_valid || raw != m_raw) {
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

} // namespace

namespace ScriptInternal
{

const ScriptFileInfo& CurrentFile()
{
    return g_scriptGlobals;
}

ScriptOutputTexts& CurrentOutputs()
{
    return g_scriptOutputs;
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

    g_scriptGlobals = info;
    g_scriptGlobals.folder = g_folder.Get(info.folder, [](const QString& t) { return TrimmedFolder(t, false); });
    g_scriptGlobals.ext = g_ext.Get(info.ext, WithoutOneDot);
    g_scriptGlobals.origExt = g_origExt.Get(info.origExt, WithoutOneDot);
    g_scriptGlobals.location = g_location.Get(info.location, [](const QString& t) { return TrimmedFolder(t, true); });
    g_scriptGlobals.subDir = g_subDir.Get(info.subDir, [](const QString& t) { return TrimmedFolder(t, true); });
    if (result != nullptr)
        *result = false;
    g_scriptOutputs.newName = g_scriptGlobals.name;
    g_scriptOutputs.newExt = g_scriptGlobals.ext;
    g_scriptOutputs.newLocation = g_scriptGlobals.location;

    JSContext* cx = state.cx;
    BeginTimedRun(state);
    struct TimedRunEnd
    {
        ThreadState& state;
        ~TimedRunEnd() { EndTimedRun(state); }
    } timedRunEnd{state};

    if (g_scriptGlobals.loadSugar != 0 && !state.sugarLoaded) {
        if (!RunScriptText(state, QStringLiteral("require ('js/sugar.js');"), error))
            return false;
        state.sugarLoaded = true;
    }
    if (g_scriptGlobals.loadDate != 0 && !state.dateLoaded) {
        if (!RunScriptText(state, QStringLiteral("require ('js/date.js');"), error))
            return false;
        state.dateLoaded = true;
    }

    JS::RootedScript compiled(cx);
    if (script != nullptr) {
        compiled = script->Get(state);
        if (!compiled) {
            error = QStringLiteral("The compiled script belongs to another run.");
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
    if (truth) {
        newName = g_scriptOutputs.newName.isEmpty() ? g_scriptGlobals.name : g_scriptOutputs.newName;
        newExtension = g_scriptOutputs.newExt;
        newLocation = g_scriptGlobals.location.isEmpty() ? QString() : g_scriptOutputs.newLocation;
    } else {
        newName = g_scriptGlobals.name;
        newExtension = g_scriptGlobals.ext;
        newLocation = g_scriptGlobals.location;
    }
    if (newExtension.isEmpty())
        return true;
    // The usual case, an extension the script left alone, comes back as the caller's own text.
    if (info.ext.size() == newExtension.size() + 1 && info.ext.startsWith(u'.') && info.ext.endsWith(newExtension))
        newExtension = info.ext;
    else
        newExtension.prepend(u'.');
    return true;
}
