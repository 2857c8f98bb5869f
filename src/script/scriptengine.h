#pragma once

#include <QString>

#include <functional>
#include <memory>

// The host of the embedded JavaScript engine: the process-wide start and stop, one engine context
// per thread that runs scripts (kept in a table of kScriptContextSlots slots and freed when its
// thread ends), the batch in which a thread's scripts run, the watchdog that ends a run after
// kScriptRunLimitMs or at once on Escape, compiling and error texts.
//
// A script error text reads "<exception> in : <source line> [Line:<n> Start:<s> End:<e>]": the
// line is counted from 1, Start is the 0-based column where the engine places the error and End
// the column after the token that starts there (an identifier or number, a quoted string, or one
// other character; Start itself at the end of the line).

struct JSContext;

/// Slots of the context table: at most this many threads hold a script context at a time.
inline constexpr int kScriptContextSlots = 16;
/// Longest time one script run may take before the watchdog ends it, in milliseconds.
inline constexpr int kScriptRunLimitMs = 5000;

/// Starts the engine once for the process (later calls do nothing); each thread's context is made
/// by its first GetThreadContext. False when the engine cannot start (then every run fails with its own text) or was
/// stopped before: the engine cannot start a second time in one process. UI thread, at start-up.
bool StartScriptEngine();
/// Disposes of the calling thread's context and shuts the engine down; nothing when it was not
/// started. The other threads must have released their contexts (the engine stays loaded
/// otherwise). UI thread, at exit.
void StopScriptEngine();
/// True between StartScriptEngine and StopScriptEngine.
bool IsScriptEngineStarted();

/// The calling thread's context, created on first use; null with `error` set when the engine is
/// not started or all slots are taken. Cheap when the context exists.
JSContext* GetThreadContext(QString* error = nullptr);
/// Disposes of the calling thread's context and frees its slot; nothing when it has none or while
/// a batch of the thread is open. A thread's context is also freed when the thread ends.
void DisposeThreadContext();
/// Number of slots held by a context (for diagnostics and tests).
int UsedScriptContextSlots();

/// Ends every running script at once with the Escape text, on every thread (any thread may call
/// it). Runs that start afterwards are not affected.
void InterruptRunningScripts();
/// Sets (or clears with an empty function) the calling thread's Escape probe: while a script of
/// this thread runs, the watchdog lets the engine call it about every 50 ms on this thread; when
/// it answers true the run ends with the Escape text. The UI thread's probe looks at the input
/// the window system delivered meanwhile.
void SetThreadEscapeProbe(std::function<bool()> probe);

/// One batch of script runs on the calling thread (a recompute, a listing, a press of Test): a
/// fresh global object with the script properties and host functions, its own set of included
/// files and library flags. Batches of one thread do not nest: a batch opened while another one of
/// the same thread is open (a modal loop inside a run) is refused, and every call on it fails with
/// the refusal text. Lives on the thread that opened it; ended on another thread it leaves the
/// engine alone (that thread's batches are then refused) instead of corrupting its state.
class CScriptBatch
{
public:
    CScriptBatch();
    ~CScriptBatch();
    CScriptBatch(const CScriptBatch&) = delete;
    CScriptBatch& operator=(const CScriptBatch&) = delete;

    /// True when the batch is open (the engine runs, a slot was free, no other batch was open).
    bool IsOpen() const { return m_open; }
    /// Why the batch could not open; empty when it is open.
    const QString& Error() const { return m_error; }

    /// A script compiled in this batch; valid until the batch ends.
    class Script;
    /// Compiles `text` once for the batch; null with `error` set on a syntax error.
    std::shared_ptr<const Script> Compile(const QString& text, QString& error);

private:
    bool m_open = false;
    QString m_error;
    void* m_thread = nullptr; ///< the state of the thread that opened the batch
};

/// The refusal text of a batch opened inside another batch of the same thread.
QString NestedBatchErrorText();
