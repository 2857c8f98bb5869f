#pragma once

// What the files of the script library share about the engine's per-thread state. Not for use
// outside src/script.

#include "script/scriptengine.h"

#include <QString>

struct ScriptFileInfo;

#include <jsapi.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ScriptInternal
{

/// Why the watchdog ended a run.
enum class StopReason : int
{
    None = 0,
    Timeout = 1,
    Escape = 2,
};

/// A source text the thread compiled in its batch, kept to quote the line of an error.
struct SourceText
{
    std::string fileName;
    QString text;
};

/// The outputs a script can set. One it has not set reads as the file's own value (name, ext,
/// location).
enum class ScriptOutput
{
    NewName,
    NewExt,
    NewLocation,
};
inline constexpr size_t kScriptOutputs = 3;

/// Everything one thread keeps for its scripts. Lives in thread-local storage: created on the
/// thread's first use, freed (context included) when the thread ends.
struct ThreadState
{
    ThreadState() = default;
    ~ThreadState();
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;

    JSContext* cx = nullptr;
    int slot = -1;

    // The open batch.
    bool batchOpen = false;
    quint64 batchId = 0;
    std::unique_ptr<JS::PersistentRootedObject> global;
    JS::Realm* outerRealm = nullptr;
    std::vector<std::unique_ptr<JS::PersistentRootedScript>> scripts; ///< compiled scripts of the batch
    std::vector<SourceText> sources;
    std::set<std::string> includedFiles; ///< lower-cased names run by include/require
    bool sugarLoaded = false;
    bool dateLoaded = false;
    int sourceCounter = 0;
    /// The engine's heap in bytes when the thread's last batch-end collection finished.
    std::uint32_t heapAfterCollection = 0;

    /// The strings the current run set its outputs to, by ScriptOutput; null while not set. Kept
    /// as the engine's strings and turned into texts once, when the run has ended, straight into
    /// the caller's texts. Rooted while the thread has its context.
    std::array<JS::PersistentRootedString, kScriptOutputs> outputs;
    JS::PersistentRootedString& Output(ScriptOutput output) { return outputs[static_cast<size_t>(output)]; }

    // The watchdog's view of the current run.
    std::atomic<std::int64_t> deadlineNs{0}; ///< steady-clock deadline of the run; 0 = no run
    std::atomic<int> stopReason{0};
    std::atomic<bool> hasEscapeProbe{false};
    std::function<bool()> escapeProbe;
    int pauseDepth = 0;
    // Where the run stood when the watchdog ended it.
    std::string stopFile;
    unsigned stopLine = 0;
    unsigned stopColumn = 0;

    void DestroyContext();
};

/// The calling thread's state (never null).
ThreadState& CurrentThread();

/// Marks the start and the end of one run for the watchdog.
void BeginTimedRun(ThreadState& state);
void EndTimedRun(ThreadState& state);

/// Holds the watchdog's clock while the run waits for the user (an alert box).
class WatchdogPause
{
public:
    WatchdogPause();
    ~WatchdogPause();
    WatchdogPause(const WatchdogPause&) = delete;
    WatchdogPause& operator=(const WatchdogPause&) = delete;

private:
    std::int64_t m_remainingNs = 0;
};

/// True when the watchdog or Escape asked the calling thread's run to end.
bool StopRequested();

/// Compiles `text` as the source file `fileName` in the batch's global; null on failure with the
/// exception pending (or none pending when the run was stopped).
JSScript* CompileText(ThreadState& state, const QString& text, const std::string& fileName);
/// A name for a source text of the batch ("script1", ...).
std::string NextSourceName(ThreadState& state, const char* stem);

/// Takes the pending exception (or the watchdog's stop) of the thread and formats the error text.
QString TakeErrorText(ThreadState& state);

/// Compiles and runs a short fixed script text (a library line) in the batch's global; false with
/// the error text set on failure.
bool RunScriptText(ThreadState& state, const QString& text, QString& error);

/// The current file. Valid only while the thread holds the run lock,
/// inside RenameFileByScript. The record is the caller's own: its folder, extension, location and
/// sub-folder texts are as given; the script sees them normalised, in CurrentTexts().
const ScriptFileInfo& CurrentRecord();
/// The current file's texts as the script sees them: the folder ending in "/", the extensions
/// without their dot, the location and sub-folder ending in "/" (empty when none).
struct ScriptFileTexts
{
    QString folder;
    QString ext;
    QString origExt;
    QString location;
    QString subDir;
};
const ScriptFileTexts& CurrentTexts();
/// The file's path as listed: folder (ending in "/"), name, and "." with the extension when it has one.
QString BuildScriptFilePath(const QString& folder, const QString& name, const QString& extension);

/// Adds the script properties and host functions to the batch's global object.
bool BuildScriptGlobals(JSContext* cx, JS::HandleObject global);

// The host functions (JSNative callbacks).
bool ObjectFunction(JSContext* cx, unsigned argc, JS::Value* vp);
bool ExifFunction(JSContext* cx, unsigned argc, JS::Value* vp);
bool FilePropertyFunction(JSContext* cx, unsigned argc, JS::Value* vp);
bool FilePropertyDateFunction(JSContext* cx, unsigned argc, JS::Value* vp);
bool FilePropertyNumFunction(JSContext* cx, unsigned argc, JS::Value* vp);
bool AlertFunction(JSContext* cx, unsigned argc, JS::Value* vp);
bool RegExFunction(JSContext* cx, unsigned argc, JS::Value* vp);
bool SetEnvFunction(JSContext* cx, unsigned argc, JS::Value* vp);
bool GetEnvFunction(JSContext* cx, unsigned argc, JS::Value* vp);
bool ClipboardFunction(JSContext* cx, unsigned argc, JS::Value* vp);
bool IncludeFunction(JSContext* cx, unsigned argc, JS::Value* vp);
bool RequireFunction(JSContext* cx, unsigned argc, JS::Value* vp);

/// The argument's text for a key: its ToString, "<string conversion failed>" when that throws.
/// False only when the run was stopped.
bool ArgumentText(JSContext* cx, const JS::CallArgs& args, unsigned index, QString& text);
/// Sets the function's result to `text`; false when the engine is out of memory.
bool ReturnText(JSContext* cx, const JS::CallArgs& args, const QString& text);
/// A Date object of whole seconds since 1970 UTC.
bool SetDateResult(JSContext* cx, const JS::CallArgs& args, qint64 seconds);
/// The seconds a script sees for a file time: the time itself, 0 for a local year before 1900.
qint64 ScriptDateSeconds(qint64 seconds);

// Texts between the program and the engine.
JSString* MakeScriptString(JSContext* cx, const QString& text);
/// The engine string's characters.
QString StringToText(JSContext* cx, JSString* string);
/// Makes `text` hold the engine string's characters, in the text's own buffer when it has one
/// that nothing shares and that is large enough.
void StringIntoText(JSContext* cx, JSString* string, QString& text);
/// The ToString of a value; "<string conversion failed>" when the conversion throws (the exception
/// is dropped). False only when the run was stopped meanwhile (nothing pending, the caller returns
/// false at once).
bool ValueToText(JSContext* cx, JS::HandleValue value, QString& text);
/// Throws `text` as an engine string; always returns false, for `return Throw(...)`.
bool Throw(JSContext* cx, const QString& text);

/// The text a failed value conversion gives.
inline constexpr char kConversionFailedText[] = "<string conversion failed>";

} // namespace ScriptInternal

/// A compiled script names its batch and its place in the batch's list of rooted scripts, so that
/// a handle kept past its batch is recognised and never reaches the engine.
class CScriptBatch::Script
{
public:
    Script(quint64 batchId, size_t index)
        : m_batchId(batchId)
        , m_index(index)
    {}
    /// The engine's script when it belongs to the thread's open batch, else null.
    JSScript* Get(const ScriptInternal::ThreadState& state) const;

private:
    quint64 m_batchId;
    size_t m_index;
};
