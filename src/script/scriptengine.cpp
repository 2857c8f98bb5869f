#include "script/scriptengine.h"

#include "script/scriptinternal.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

#include <js/CompilationAndEvaluation.h>
#include <js/Context.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <js/String.h>

#include <pthread.h>
#include <time.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <vector>

using namespace ScriptInternal;

namespace
{

enum class EngineState
{
    NotStarted,
    Started,
    Stopped,
};

std::mutex g_engineMutex;
EngineState g_engineState = EngineState::NotStarted;
std::atomic<bool> g_engineStarted{false};
std::atomic<quint64> g_nextBatchId{0};
std::thread::id g_engineThread;

// The context table. A slot is claimed and released under g_slotMutex, so two threads never
// claim the same one.
std::mutex g_slotMutex;
std::array<JSContext*, kScriptContextSlots> g_slots{};

/// The monotonic clock at the kernel's tick (a few ms): every run of every item reads it twice, and
/// the coarse clock costs a fraction of the fine one, which is far finer than the run's limit needs.
/// The watchdog compares against the same clock.
std::int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

/// The watchdog: one thread for the process that looks at every thread's current run about every
/// 50 ms, asks the engine to interrupt a run past its deadline, and lets threads with an Escape
/// probe poll it. The engine calls the interrupt callback on the script's own thread.
class Watchdog
{
public:
    static Watchdog& Instance()
    {
        static Watchdog watchdog;
        return watchdog;
    }

    ~Watchdog() { Stop(); }

    void Register(ThreadState* state)
    {
        std::lock_guard lock(m_mutex);
        m_states.append(state);
        if (!m_thread.joinable()) {
            m_stop = false;
            m_thread = std::thread([this] { Loop(); });
        }
    }

    /// After this returns the watchdog no longer touches the state or its context.
    void Unregister(ThreadState* state)
    {
        std::lock_guard lock(m_mutex);
        m_states.removeAll(state);
    }

    void InterruptAll()
    {
        std::lock_guard lock(m_mutex);
        for (ThreadState* state : m_states) {
            if (state->deadlineNs.load() != 0) {
                state->stopReason.store(static_cast<int>(StopReason::Escape));
                JS_RequestInterruptCallback(state->cx);
            }
        }
    }

    void Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Watchdog() = default;

    void Loop()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_wake.wait_for(lock, std::chrono::milliseconds(50));
            const std::int64_t now = NowNs();
            for (ThreadState* state : m_states) {
                const std::int64_t deadline = state->deadlineNs.load();
                if (deadline == 0)
                    continue;
                if (now > deadline) {
                    int expected = static_cast<int>(StopReason::None);
                    state->stopReason.compare_exchange_strong(expected, static_cast<int>(StopReason::Timeout));
                    JS_RequestInterruptCallback(state->cx);
                } else if (state->hasEscapeProbe.load()) {
                    JS_RequestInterruptCallback(state->cx);
                }
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QList<ThreadState*> m_states;
    std::thread m_thread;
    bool m_stop = false;
};

bool InterruptCallback(JSContext* cx)
{
    ThreadState& state = CurrentThread();
    if (state.stopReason.load() == static_cast<int>(StopReason::None) && state.pauseDepth == 0 &&
        state.hasEscapeProbe.load() && state.escapeProbe && state.escapeProbe())
        state.stopReason.store(static_cast<int>(StopReason::Escape));
    if (state.stopReason.load() == static_cast<int>(StopReason::None))
        return true;
    JS::AutoFilename file;
    unsigned line = 0;
    unsigned column = 0;
    if (JS::DescribeScriptedCaller(cx, &file, &line, &column)) {
        state.stopFile = file.get() != nullptr ? file.get() : "";
        state.stopLine = line;
        state.stopColumn = column;
    }
    // Returning false ends the run with an exception that no script can catch.
    return false;
}

/// The part of the thread's stack the engine may use: 1 MB, or half the stack when it is smaller,
/// so that deep recursion ends with a script error instead of overflowing the thread's stack.
size_t NativeStackQuota()
{
    size_t quota = 1024 * 1024;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        size_t size = 0;
        if (pthread_attr_getstacksize(&attributes, &size) == 0 && size > 0 && size / 2 < quota)
            quota = size / 2;
        pthread_attr_destroy(&attributes);
    }
    return quota;
}

/// The most memory a thread's scripts may hold at once. The engine's default (32 MB) is meant for
/// small shells: a script that keeps a result per item of a large list, with the garbage of
/// earlier runs not yet collected, runs out of it. A run is still limited in time by the watchdog.
constexpr uint32_t kScriptHeapMaxBytes = 512u * 1024 * 1024;

/// How much the engine's heap may grow over ended batches before the end of a batch collects it:
/// about a quarter million items that each lend their name to a script, so that the collection's
/// cost spreads thin over them.
constexpr std::uint32_t kHeapGrowthBetweenCollections = 8u * 1024 * 1024;

/// The longest texts the engine keeps inside a string's own cell, in Latin-1 and in UTF-16 characters.
constexpr size_t kInlineLatin1Length = 24;
constexpr size_t kInlineTwoByteLength = 12;

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

QString SourceLine(const ThreadState& state, const std::string& fileName, unsigned line)
{
    for (const SourceText& source : state.sources) {
        if (source.fileName != fileName)
            continue;
        qsizetype start = 0;
        for (unsigned i = 1; i < line; ++i) {
            start = source.text.indexOf(u'\n', start);
            if (start < 0)
                return {};
            ++start;
        }
        qsizetype end = source.text.indexOf(u'\n', start);
        if (end < 0)
            end = source.text.size();
        if (end > start && source.text.at(end - 1) == u'\r')
            --end;
        return source.text.mid(start, end - start);
    }
    return {};
}

bool IsWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

/// The column after the token that starts at `start` in `line`.
int TokenEnd(const QString& line, int start)
{
    if (start < 0 || start >= line.size())
        return start;
    const QChar first = line.at(start);
    int end = start + 1;
    if (IsWordCharacter(first)) {
        while (end < line.size() && IsWordCharacter(line.at(end)))
            ++end;
    } else if (first == u'"' || first == u'\'' || first == u'`') {
        while (end < line.size() && line.at(end) != first) {
            if (line.at(end) == u'\\')
                ++end;
            ++end;
        }
        end = qMin(end + 1, static_cast<int>(line.size()));
    }
    return end;
}

QString FormatError(const QString& exception, const QString& sourceLine, unsigned line, int start)
{
    return QStringLiteral("%1 in : %2 [Line:%3 Start:%4 End:%5]")
        .arg(exception, sourceLine)
        .arg(line)
        .arg(start)
        .arg(TokenEnd(sourceLine, start));
}

/// A text lent to the engine: an engine string over the characters of a QString, without copying
/// them, keeps the QString's buffer alive through its loan until the engine finalizes the string
/// (on any of its threads). Getting a file's name to a script is then no allocation and no copy.
/// Loans are reused; they are made in blocks that stay reachable for the process's life, so that a
/// loan still held by a string at the process's end is no leak.
// The engine's callbacks type has no virtual destructor; loans are never deleted through it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CTextLoan final : public JSExternalStringCallbacks
{
public:
    static CTextLoan* Take()
    {
        thread_local CLocalLoans local;
        if (local.loans.empty())
            Pool().Refill(local.loans);
        CTextLoan* loan = local.loans.back();
        local.loans.pop_back();
        return loan;
    }

    void Lend(const QString& text) { m_text = text; }
    /// The text lent (whole: a lent string spans all of it).
    const QString& Text() const { return m_text; }

    /// Gives the text back, and the loan to the calling thread's loans, or to the pool when the
    /// thread's own are gone (a context destroyed as its thread ends).
    void Return() const
    {
        m_text = QString();
        auto* loan = const_cast<CTextLoan*>(this);
        // A string finalized by the engine of the thread that lent it (the usual case) gives its
        // loan back to that thread without the pool's lock; one finalized elsewhere, to the pool.
        if (t_localLoans != nullptr)
            t_localLoans->loans.push_back(loan);
        else
            Pool().Put(loan);
    }

    void finalize(char16_t*) const override { Return(); }

    size_t sizeOfBuffer(const char16_t*, mozilla::MallocSizeOf) const override
    {
        return static_cast<size_t>(m_text.capacity()) * sizeof(char16_t);
    }

private:
    /// The loans one thread takes from without a lock; given back to the pool when the thread ends.
    struct CLocalLoans
    {
        std::vector<CTextLoan*> loans;
        CLocalLoans() { t_localLoans = this; }
        ~CLocalLoans()
        {
            t_localLoans = nullptr;
            for (CTextLoan* loan : loans)
                Pool().Put(loan);
        }
        CLocalLoans(const CLocalLoans&) = delete;
        CLocalLoans& operator=(const CLocalLoans&) = delete;
    };
    /// The calling thread's loans while they exist (a plain pointer: still readable after they are
    /// destroyed, when the thread's context is torn down after them).
    static thread_local CLocalLoans* t_localLoans;

    class CPool
    {
    public:
        void Put(CTextLoan* loan)
        {
            std::lock_guard lock(m_mutex);
            m_free.push_back(loan);
        }

        /// Moves the free loans into `loans` (empty), a new block of them when none is free.
        void Refill(std::vector<CTextLoan*>& loans)
        {
            std::lock_guard lock(m_mutex);
            if (m_free.empty()) {
                m_blocks.push_back(std::make_unique<CTextLoan[]>(kBlock));
                for (size_t i = 0; i < kBlock; ++i)
                    m_free.push_back(&m_blocks.back()[i]);
            }
            loans.swap(m_free);
        }

    private:
        static constexpr size_t kBlock = 1024;
        std::mutex m_mutex;
        std::vector<CTextLoan*> m_free;
        std::vector<std::unique_ptr<CTextLoan[]>> m_blocks;
    };

    static CPool& Pool()
    {
        // Never destroyed: strings still alive at the process's end keep their loans.
        static CPool* pool = new CPool;
        return *pool;
    }

    mutable QString m_text;
};
#pragma GCC diagnostic pop

thread_local CTextLoan::CLocalLoans* CTextLoan::t_localLoans = nullptr;

} // namespace

// ---------------------------------------------------------------------------------------------------

namespace ScriptInternal
{

ThreadState::~ThreadState()
{
    // The thread that started the engine ends only with the process: when the engine was not
    // stopped, its context is left to the process's end rather than torn down in the middle of
    // the engine's own clean-up.
    if (cx != nullptr && std::this_thread::get_id() == g_engineThread && IsScriptEngineStarted()) {
        Watchdog::Instance().Unregister(this);
        return;
    }
    DestroyContext();
}

void ThreadState::DestroyContext()
{
    if (cx == nullptr)
        return;
    Watchdog::Instance().Unregister(this);
    if (batchOpen && outerRealm != nullptr)
        JS::LeaveRealm(cx, outerRealm);
    batchOpen = false;
    global.reset();
    for (JS::PersistentRootedString& output : outputs)
        output.reset();
    sources.clear();
    includedFiles.clear();
    JS_DestroyContext(cx);
    {
        std::lock_guard lock(g_slotMutex);
        if (slot >= 0 && slot < kScriptContextSlots)
            g_slots[static_cast<size_t>(slot)] = nullptr;
    }
    cx = nullptr;
    slot = -1;
    heapAfterCollection = 0;
}

ThreadState& CurrentThread()
{
    thread_local ThreadState state;
    return state;
}

void BeginTimedRun(ThreadState& state)
{
    // The watchdog reads the deadline first: the reset before it is seen with it.
    state.stopReason.store(static_cast<int>(StopReason::None), std::memory_order_relaxed);
    state.stopFile.clear();
    state.stopLine = 0;
    state.stopColumn = 0;
    state.deadlineNs.store(NowNs() + std::int64_t{kScriptRunLimitMs} * 1000000, std::memory_order_release);
}

void EndTimedRun(ThreadState& state)
{
    state.deadlineNs.store(0, std::memory_order_release);
}

WatchdogPause::WatchdogPause()
{
    ThreadState& state = CurrentThread();
    ++state.pauseDepth;
    const std::int64_t deadline = state.deadlineNs.load();
    if (deadline != 0 && state.pauseDepth == 1) {
        m_remainingNs = qMax<std::int64_t>(deadline - NowNs(), 0);
        // Far in the future: the watchdog leaves the run alone while the user reads a box.
        state.deadlineNs.store(std::numeric_limits<std::int64_t>::max());
    }
}

WatchdogPause::~WatchdogPause()
{
    ThreadState& state = CurrentThread();
    if (--state.pauseDepth == 0 && state.deadlineNs.load() != 0)
        state.deadlineNs.store(NowNs() + m_remainingNs);
}

bool StopRequested()
{
    return CurrentThread().stopReason.load() != static_cast<int>(StopReason::None);
}

std::string NextSourceName(ThreadState& state, const char* stem)
{
    return std::string(stem) + std::to_string(++state.sourceCounter);
}

JSScript* CompileText(ThreadState& state, const QString& text, const std::string& fileName)
{
    state.sources.push_back({fileName, text});
    const QByteArray utf8 = text.toUtf8();
    JS::CompileOptions options(state.cx);
    options.setFileAndLine(state.sources.back().fileName.c_str(), 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    if (!source.init(state.cx, utf8.constData(), static_cast<size_t>(utf8.size()), JS::SourceOwnership::Borrowed))
        return nullptr;
    return JS::Compile(state.cx, options, source);
}

QString TakeErrorText(ThreadState& state)
{
    JSContext* cx = state.cx;
    if (!JS_IsExceptionPending(cx)) {
        const auto reason = static_cast<StopReason>(state.stopReason.load());
        QString text;
        if (reason == StopReason::Timeout)
            text = QStringLiteral("脚本已停止：运行时间超过 %1 秒").arg(kScriptRunLimitMs / 1000);
        else if (reason == StopReason::Escape)
            text = QStringLiteral("脚本已被用户停止（Esc 键）");
        else
            return QStringLiteral("脚本已被引擎停止（内存不足）");
        return FormatError(text, SourceLine(state, state.stopFile, state.stopLine), state.stopLine,
                           static_cast<int>(state.stopColumn));
    }

    JS::ExceptionStack exceptionStack(cx);
    if (!JS::StealPendingExceptionStack(cx, &exceptionStack)) {
        JS_ClearPendingException(cx);
        return QString::fromLatin1(kConversionFailedText);
    }
    JS::RootedValue exception(cx, exceptionStack.exception());
    QString exceptionText;
    if (!ValueToText(cx, exception, exceptionText))
        return QString::fromLatin1(kConversionFailedText);

    JS::ErrorReportBuilder builder(cx);
    if (!builder.init(cx, exceptionStack, JS::ErrorReportBuilder::NoSideEffects)) {
        JS_ClearPendingException(cx);
        return exceptionText;
    }
    const JSErrorReport* report = builder.report();
    if (report == nullptr || report->lineno == 0)
        return exceptionText;
    QString sourceLine;
    int column = static_cast<int>(report->column);
    if (report->linebuf() != nullptr) {
        sourceLine =
            QString(reinterpret_cast<const QChar*>(report->linebuf()), static_cast<qsizetype>(report->linebufLength()));
        while (sourceLine.endsWith(u'\n') || sourceLine.endsWith(u'\r'))
            sourceLine.chop(1);
    } else {
        sourceLine = SourceLine(state, report->filename != nullptr ? report->filename : "", report->lineno);
        // Positions taken from the stack of a run count columns from 1; those of the compiler
        // (which come with the line) from 0, as every position of our error texts does.
        column = qMax(column - 1, 0);
    }
    return FormatError(exceptionText, sourceLine, report->lineno, column);
}

bool RunScriptText(ThreadState& state, const QString& text, QString& error)
{
    JS::RootedScript script(state.cx, CompileText(state, text, NextSourceName(state, "library")));
    JS::RootedValue value(state.cx);
    if (script && JS_ExecuteScript(state.cx, script, &value))
        return true;
    error = TakeErrorText(state);
    return false;
}

JSString* MakeScriptString(JSContext* cx, const QString& text)
{
    const auto* chars = reinterpret_cast<const char16_t*>(text.utf16());
    const auto length = static_cast<size_t>(text.size());
    // A short text fits in the string's own cell: copying it costs no allocation, and the string
    // dies young with the engine's cheapest collection instead of staying for a full one.
    if (length <= kInlineLatin1Length) {
        std::array<char, kInlineLatin1Length> latin1;
        size_t i = 0;
        for (; i < length && chars[i] <= 0xFF; ++i)
            latin1[i] = static_cast<char>(chars[i]);
        if (i == length)
            return JS_NewStringCopyN(cx, latin1.data(), length);
        if (length <= kInlineTwoByteLength)
            return JS_NewUCStringCopyN(cx, chars, length);
    }
    // Texts without a buffer of their own (literals, raw data) are copied; the others are lent.
    if (text.capacity() == 0)
        return JS_NewUCStringCopyN(cx, chars, length);
    CTextLoan* loan = CTextLoan::Take();
    loan->Lend(text);
    JSString* string = JS_NewExternalString(cx, chars, length, loan);
    if (string == nullptr)
        loan->Return();
    return string;
}

namespace
{

/// The text a string lent by the program holds, or null for any other string.
const QString* LentText(JSString* string)
{
    const JSExternalStringCallbacks* callbacks = nullptr;
    const char16_t* chars = nullptr;
    if (!JS::IsExternalString(string, &callbacks, &chars) || typeid(*callbacks) != typeid(CTextLoan))
        return nullptr;
    return &static_cast<const CTextLoan*>(callbacks)->Text();
}

} // namespace

QString StringToText(JSContext* cx, JSString* string)
{
    // A text the program lent comes back as itself (a script's newName = name), without a copy.
    if (const QString* lent = LentText(string))
        return *lent;
    QString text;
    StringIntoText(cx, string, text);
    return text;
}

void StringIntoText(JSContext* cx, JSString* string, QString& text)
{
    if (const QString* lent = LentText(string)) {
        if (text.constData() != lent->constData() || text.size() != lent->size())
            text = *lent;
        return;
    }
    const size_t length = JS_GetStringLength(string);
    const auto size = static_cast<qsizetype>(length);
    if (text.isDetached() && text.capacity() >= size)
        text.resize(size);
    else
        text = QString(size, Qt::Uninitialized);
    if (!JS_CopyStringChars(cx, mozilla::Range<char16_t>(reinterpret_cast<char16_t*>(text.data()), length), string))
        text = QString::fromLatin1(kConversionFailedText);
}

bool ValueToText(JSContext* cx, JS::HandleValue value, QString& text)
{
    if (value.isString()) {
        text = StringToText(cx, value.toString());
        return true;
    }
    JS::RootedString string(cx, JS::ToString(cx, value));
    if (string) {
        text = StringToText(cx, string);
        return true;
    }
    if (!JS_IsExceptionPending(cx))
        return false;
    JS_ClearPendingException(cx);
    text = QString::fromLatin1(kConversionFailedText);
    return true;
}

bool Throw(JSContext* cx, const QString& text)
{
    JS::RootedValue value(cx);
    if (JSString* string = MakeScriptString(cx, text))
        value.setString(string);
    JS_SetPendingException(cx, value);
    return false;
}

} // namespace ScriptInternal

// ---------------------------------------------------------------------------------------------------

bool StartScriptEngine()
{
    std::lock_guard lock(g_engineMutex);
    if (g_engineState == EngineState::Started)
        return true;
    if (g_engineState == EngineState::Stopped)
        return false;
    if (!JS_Init())
        return false;
    g_engineState = EngineState::Started;
    g_engineThread = std::this_thread::get_id();
    g_engineStarted.store(true);
    // No context yet: making one (the engine's own built-in scripts are compiled for it) is the most
    // expensive step of the program's start, and the first script run makes it on its own thread.
    return true;
}

void StopScriptEngine()
{
    std::lock_guard lock(g_engineMutex);
    if (g_engineState != EngineState::Started)
        return;
    CurrentThread().DestroyContext();
    g_engineStarted.store(false);
    g_engineState = EngineState::Stopped;
    Watchdog::Instance().Stop();
    // Shutting down while another thread still holds a context would pull the engine from under
    // it; the engine then stays loaded until the process ends.
    if (UsedScriptContextSlots() == 0)
        JS_ShutDown();
}

bool IsScriptEngineStarted()
{
    return g_engineStarted.load();
}

JSContext* GetThreadContext(QString* error)
{
    ThreadState& state = CurrentThread();
    if (state.cx != nullptr)
        return state.cx;
    if (!IsScriptEngineStarted()) {
        if (error != nullptr)
            *error = QStringLiteral("Error initializing KVN JavaScript module");
        return nullptr;
    }
    int slot = -1;
    {
        std::lock_guard lock(g_slotMutex);
        for (int i = 0; i < kScriptContextSlots; ++i) {
            if (g_slots[static_cast<size_t>(i)] == nullptr) {
                slot = i;
                break;
            }
        }
        if (slot < 0) {
            if (error != nullptr)
                *error = QStringLiteral("Error initializing KVN JavaScript module：%1 个脚本上下文都在使用中")
                             .arg(kScriptContextSlots);
            return nullptr;
        }
        // Claimed before the context exists, so that no other thread takes the slot meanwhile.
        g_slots[static_cast<size_t>(slot)] = reinterpret_cast<JSContext*>(&state);
    }
    JSContext* cx = JS_NewContext(kScriptHeapMaxBytes);
    if (cx != nullptr && !JS::InitSelfHostedCode(cx)) {
        JS_DestroyContext(cx);
        cx = nullptr;
    }
    std::lock_guard lock(g_slotMutex);
    if (cx == nullptr) {
        g_slots[static_cast<size_t>(slot)] = nullptr;
        if (error != nullptr)
            *error = QStringLiteral("Error initializing KVN JavaScript module");
        return nullptr;
    }
    JS_SetNativeStackQuota(cx, NativeStackQuota());
    JS_AddInterruptCallback(cx, InterruptCallback);
    for (JS::PersistentRootedString& output : state.outputs)
        output.init(cx);
    g_slots[static_cast<size_t>(slot)] = cx;
    state.cx = cx;
    state.slot = slot;
    Watchdog::Instance().Register(&state);
    return cx;
}

void DisposeThreadContext()
{
    ThreadState& state = CurrentThread();
    if (!state.batchOpen)
        state.DestroyContext();
}

int UsedScriptContextSlots()
{
    std::lock_guard lock(g_slotMutex);
    int used = 0;
    for (JSContext* cx : g_slots)
        used += cx != nullptr ? 1 : 0;
    return used;
}

void InterruptRunningScripts()
{
    Watchdog::Instance().InterruptAll();
}

void SetThreadEscapeProbe(std::function<bool()> probe)
{
    ThreadState& state = CurrentThread();
    state.escapeProbe = std::move(probe);
    state.hasEscapeProbe.store(static_cast<bool>(state.escapeProbe));
}

QString NestedBatchErrorText()
{
    return QStringLiteral("此线程上已有脚本在运行；新的运行被拒绝。");
}

// ---------------------------------------------------------------------------------------------------

CScriptBatch::CScriptBatch()
{
    ThreadState& state = CurrentThread();
    if (state.batchOpen) {
        m_error = NestedBatchErrorText();
        return;
    }
    JSContext* cx = GetThreadContext(&m_error);
    if (cx == nullptr)
        return;
    JS::RealmOptions options;
    JS::RootedObject global(cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
    if (!global) {
        JS_ClearPendingException(cx);
        m_error = QStringLiteral("Error initializing KVN JavaScript module");
        return;
    }
    JS::Realm* outer = JS::EnterRealm(cx, global);
    if (!JS::InitRealmStandardClasses(cx) || !BuildScriptGlobals(cx, global)) {
        JS_ClearPendingException(cx);
        JS::LeaveRealm(cx, outer);
        m_error = QStringLiteral("Error initializing KVN JavaScript module");
        return;
    }
    state.global = std::make_unique<JS::PersistentRootedObject>(cx, global);
    state.outerRealm = outer;
    state.batchOpen = true;
    // Unique across threads, so that a script handle never passes for one of another thread.
    state.batchId = g_nextBatchId.fetch_add(1) + 1;
    state.sources.clear();
    state.scripts.clear();
    state.includedFiles.clear();
    state.sugarLoaded = false;
    state.dateLoaded = false;
    state.sourceCounter = 0;
    m_thread = &state;
    m_open = true;
}

CScriptBatch::~CScriptBatch()
{
    if (!m_open)
        return;
    ThreadState& state = CurrentThread();
    Q_ASSERT(&state == m_thread);
    if (&state != m_thread)
        return;
    state.scripts.clear();
    state.global.reset();
    // The last run's outputs would keep their strings, and so the batch's heap, alive.
    for (JS::PersistentRootedString& output : state.outputs)
        output = nullptr;
    JS::LeaveRealm(state.cx, state.outerRealm);
    state.outerRealm = nullptr;
    state.batchOpen = false;
    state.sources.clear();
    state.includedFiles.clear();
    state.batchId = 0;
    // Every batch has a global, and so a zone, of its own, and the engine collects a zone when that
    // zone alone has grown past its trigger: the garbage of many batches below it (and the texts it
    // borrowed from the program, see CTextLoan) would otherwise stay until the heap's limit.
    if (JS_GetGCParameter(state.cx, JSGC_BYTES) > state.heapAfterCollection + kHeapGrowthBetweenCollections) {
        JS_GC(state.cx);
        state.heapAfterCollection = JS_GetGCParameter(state.cx, JSGC_BYTES);
    } else {
        JS_MaybeGC(state.cx);
    }
}

std::shared_ptr<const CScriptBatch::Script> CScriptBatch::Compile(const QString& text, QString& error)
{
    ThreadState& state = CurrentThread();
    if (!m_open || &state != m_thread) {
        error = m_open ? NestedBatchErrorText() : m_error;
        return nullptr;
    }
    JS::RootedScript script(state.cx, CompileText(state, text, NextSourceName(state, "script")));
    if (!script) {
        error = TakeErrorText(state);
        return nullptr;
    }
    state.scripts.push_back(std::make_unique<JS::PersistentRootedScript>(state.cx, script));
    return std::make_shared<const Script>(state.batchId, state.scripts.size() - 1);
}

JSScript* CScriptBatch::Script::Get(const ThreadState& state) const
{
    if (!state.batchOpen || state.batchId != m_batchId || m_index >= state.scripts.size())
        return nullptr;
    return state.scripts[m_index]->get();
}
