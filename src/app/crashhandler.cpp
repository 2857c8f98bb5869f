/*
 * Writes a crash report when a fatal signal arrives and tells the user about it at the next start.
 * InstallCrashHandler does the work that may allocate: it fills the global path and text buffers,
 * saves the earlier signal actions and arms the handler. HandleCrash then opens a file, has
 * WriteReport fill it through ReportWriter and Locate, leaves one marker and raises the signal
 * again for the earlier action. TakeCrashReportMessage, given the same paths in a later run, reads
 * and removes the markers.
 */
#include "app/crashhandler.h"

#include "app/singleinstance.h"
#include "platform/appfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#ifndef KORVANE_VERSION
// Has to be a string literal, because WriteReport joins it to the literals beside it at compile
// time.
#define KORVANE_VERSION "0"
#endif

// Everything the handler needs is prepared at installation: paths, texts and the alternate
// stack. The handler itself formats with its own digit loops, writes with write(2) and reads
// symbols with dladdr, so it allocates nothing and takes no lock of the C library's allocator.

namespace
{

// g_previous is indexed in step with this array. A signal added here also needs a case in
// CodeOfSignal, or it is reported as kFatalAppExit.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Includes the terminating zero, so CopyPath accepts at most 4095 bytes.
constexpr std::size_t kPathBytes = 4096;
constexpr int kMaxFrames = 128;
constexpr char kMarkerSuffix[] = ".new";

// These buffers are filled by InstallCrashHandler and only read in the handler. An empty first
// byte means that there is no such path.
char g_reportPath[kPathBytes];
char g_fallbackPath[kPathBytes];
// The notes for the next start: beside the report, beside the fallback, and the notice.
char g_reportMarker[kPathBytes + sizeof kMarkerSuffix];
char g_fallbackMarker[kPathBytes + sizeof kMarkerSuffix];
char g_noticeMarker[kPathBytes];
char g_programPath[kPathBytes];
char g_systemText[512];
// True while a report may still be written. HandleCrash takes it with an exchange, so of several
// crashing threads only one writes.
std::atomic<bool> g_armed{false};
// Tells whether g_previous holds the earlier actions, which a second installation must not
// overwrite.
bool g_installed = false;
struct sigaction g_previous[std::size(kSignals)];
// 64 KiB for everything the handler calls, the unwinder included; the two local arrays of
// ReportWriter::Flush alone take about 4 KiB.
alignas(16) char g_alternateStack[1 << 16];

struct CodeName
{
    std::uint32_t code;
    const char* name;
};

constexpr CodeName kCodeNames[] = {
    {0x80000001, "GUARD_PAGE"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
};

/// What abort() raises; it has no name in the table above.
constexpr std::uint32_t kFatalAppExit = 0x40000015;

const char* CodeNameText(std::uint32_t code)
{
    for (const CodeName& entry : kCodeNames)
        if (entry.code == code)
            return entry.name;
    if (code == kFatalAppExit)
        return "FATAL_APP_EXIT";
    return "";
}

/// The exception code that stands for a signal and its cause.
std::uint32_t CodeOfSignal(int signal, int cause)
{
    // The cause is the signal's si_code. An integer division by zero arrives as SIGFPE with
    // FPE_INTDIV and gives 0xC0000094; a cause without a case of its own gets the general code of
    // its signal.
    switch (signal) {
    case SIGSEGV:
        return 0xC0000005;
    case SIGBUS:
        return cause == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
        return cause == ILL_PRVOPC || cause == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (cause) {
        case FPE_INTDIV:
            return 0xC0000094;
        case FPE_INTOVF:
            return 0xC0000095;
        case FPE_FLTDIV:
            return 0xC000008E;
        case FPE_FLTOVF:
            return 0xC0000091;
        case FPE_FLTUND:
            return 0xC0000093;
        case FPE_FLTRES:
            return 0xC000008F;
        case FPE_FLTSUB:
            return 0xC000008C;
        default:
            return 0xC0000090;
        }
    default:
        return kFatalAppExit;
    }
}

/// Collects one line of the report and writes it as UTF-16 LE. Async-signal-safe.
class ReportWriter
{
public:
    // The descriptor stays the caller's to close. The caller must also end with Flush, since no
    // destructor writes what is still collected.
    explicit ReportWriter(int fd)
        : m_fd(fd)
    {}

    void Text(const char* text)
    {
        while (*text)
            Put(*text++);
    }

    /// At least `digits` upper-case hexadecimal digits.
    void Hex(std::uint64_t value, int digits)
    {
        // Sixteen digits hold a full 64-bit value. They are gathered lowest first and written
        // backwards: 0x1A with four digits gathers A and 1, puts two zeros and then 1A. The do
        // loop gives the value zero its one digit.
        char buffer[16];
        int count = 0;
        do {
            buffer[count++] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        } while (value != 0);
        for (int i = count; i < digits; ++i)
            Put('0');
        while (count > 0)
            Put(buffer[--count]);
    }

    /// Writes what was collected. UTF-8 becomes UTF-16; a broken sequence becomes U+FFFD.
    void Flush()
    {
        // Each input byte yields at most one unit (a four-byte sequence makes two, a broken byte
        // one), so a full line buffer fits.
        std::uint16_t units[sizeof m_bytes + 2];
        std::size_t count = 0;
        for (std::size_t i = 0; i < m_length;) {
            const auto byte = static_cast<unsigned char>(m_bytes[i]);
            std::uint32_t point = 0xFFFD;
            std::size_t length = 1;
            if (byte < 0x80) {
                point = byte;
            } else {
                // The lead byte tells the length of the sequence; 0 marks a stray continuation
                // byte (0x80 to 0xBF), which is replaced on its own.
                const std::size_t need = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
                if (need != 0 && i + need <= m_length) {
                    // The shift leaves the value bits of the lead byte: mask 0x1F, 0x0F or 0x07
                    // for two, three or four bytes. E5 B4 A9 gives 5, then 0x174, then 0x5D29.
                    std::uint32_t value = byte & (0x7F >> need);
                    std::size_t k = 1;
                    for (; k < need && (static_cast<unsigned char>(m_bytes[i + k]) & 0xC0) == 0x80; ++k)
                        value = (value << 6) | (static_cast<unsigned char>(m_bytes[i + k]) & 0x3F);
                    // Only a complete sequence in range is skipped as a whole; otherwise the
                    // length stays 1 and decoding resumes at the very next byte.
                    if (k == need && value <= 0x10FFFF) {
                        point = value;
                        length = need;
                    }
                }
            }
            if (point >= 0x10000) {
                // Makes a surrogate pair: U+1F600 leaves 0xF600, whose upper ten bits give D83D
                // and lower ten bits DE00.
                point -= 0x10000;
                units[count++] = std::uint16_t(0xD800 + (point >> 10));
                units[count++] = std::uint16_t(0xDC00 + (point & 0x3FF));
            } else {
                units[count++] = std::uint16_t(point);
            }
            i += length;
        }
        unsigned char bytes[sizeof units];
        for (std::size_t i = 0; i < count; ++i) {
            // The low byte goes first by arithmetic, so the file is little-endian whatever the
            // machine's byte order.
            bytes[2 * i] = static_cast<unsigned char>(units[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
        }
        WriteAll(bytes, 2 * count);
        m_length = 0;
    }

private:
    void Put(char c)
    {
        if (m_length == sizeof m_bytes)
            Flush();
        m_bytes[m_length++] = c;
    }

    void WriteAll(const unsigned char* data, std::size_t size)
    {
        // A short write goes on with the remainder. An error or a zero result gives up, so a full
        // disk cannot keep the handler looping.
        while (size > 0) {
            const ssize_t written = ::write(m_fd, data, size);
            if (written <= 0)
                return;
            data += written;
            size -= std::size_t(written);
        }
    }

    int m_fd;
    char m_bytes[1024];
    std::size_t m_length = 0;
};

/// Module, 1-based loaded segment and offset in it of an address; zeros and no module when the
/// address lies in none.
struct Location
{
    const char* module = "";
    unsigned section = 0;
    std::uint64_t offset = 0;
    const char* symbol = nullptr;
    std::uint64_t displacement = 0;
};

// Asks dladdr1 for the module and symbol, then walks the module's program headers in memory to
// find the segment. An early return leaves the fields not yet found at their defaults, so callers
// test `symbol` or `section` before relying on them.
Location Locate(std::uintptr_t address)
{
    Location location;
    Dl_info info = {};
    void* extra = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(address), &info, &extra, RTLD_DL_LINKMAP) == 0 || !info.dli_fbase)
        return location;
    const auto* map = static_cast<const link_map*>(extra);
    // The loader may know the main program by an empty or relative name; a name without a leading
    // slash is replaced by the full path stored at installation.
    location.module = info.dli_fname && info.dli_fname[0] == '/' ? info.dli_fname : g_programPath;
    if (info.dli_sname && info.dli_saddr) {
        location.symbol = info.dli_sname;
        location.displacement = address - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    }
    const auto* header = static_cast<const ElfW(Ehdr)*>(info.dli_fbase);
    // The ELF header is read from the mapped image, so its magic and table entry size are checked
    // before the table is walked.
    if (!map || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_phentsize != sizeof(ElfW(Phdr)))
        return location;
    const auto* segments =
        reinterpret_cast<const ElfW(Phdr)*>(static_cast<const char*>(info.dli_fbase) + header->e_phoff);
    // Counts loadable segments only: the first PT_LOAD is 1, and 0 stays free to mean that none
    // was found.
    unsigned index = 0;
    for (unsigned i = 0; i < header->e_phnum; ++i) {
        const ElfW(Phdr)& segment = segments[i];
        if (segment.p_type != PT_LOAD)
            continue;
        ++index;
        // l_addr is the difference between linked and loaded addresses. With 0x555555554000 and
        // p_vaddr 0x1000 the segment starts at 0x555555555000, and the address 0x555555555234 in
        // it has the offset 0x234.
        const std::uintptr_t start = map->l_addr + segment.p_vaddr;
        const std::uintptr_t size = segment.p_filesz > segment.p_memsz ? segment.p_filesz : segment.p_memsz;
        if (address >= start && address <= start + size) {
            location.section = index;
            location.offset = address - start;
            break;
        }
    }
    return location;
}

struct Frame
{
    std::uintptr_t address;
    std::uintptr_t frame;
};

struct FrameList
{
    Frame frames[kMaxFrames];
    int count = 0;
};

// The unwinder calls this for each frame, innermost first. A full list or a zero address ends the
// walk, so an endless recursion keeps its 128 innermost frames.
_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* argument)
{
    auto* list = static_cast<FrameList*>(argument);
    if (list->count == kMaxFrames)
        return _URC_END_OF_STACK;
    const std::uintptr_t address = _Unwind_GetIP(context);
    if (address == 0)
        return _URC_END_OF_STACK;
    list->frames[list->count++] = {address, _Unwind_GetCFA(context)};
    return _URC_NO_REASON;
}

// Gives the instruction that was running, from the saved registers, not the memory it touched: a
// read through a null pointer reports the code that read. WriteCallStack needs this value to
// recognise the faulting frame. si_addr serves only where the registers are not available.
std::uintptr_t FaultAddress(const siginfo_t* info, const void* context)
{
#if defined(__x86_64__)
    if (context)
        return std::uintptr_t(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (context)
        return std::uintptr_t(static_cast<const ucontext_t*>(context)->uc_mcontext.pc);
#else
    (void)context;
#endif
    return reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr);
}

void WriteCallStack(ReportWriter& out, std::uintptr_t faultAddress)
{
    // Static, to keep about 2 KiB off the alternate stack. Sharing it is possible because g_armed
    // lets one thread at a time come this far.
    static FrameList list;
    list.count = 0;
    _Unwind_Backtrace(CollectFrame, &list);
    // The first frames are the handler's own and the signal's return path: start at the frame
    // that faulted when the walk found it.
    int first = 0;
    for (int i = 0; i < list.count; ++i) {
        if (list.frames[i].address == faultAddress) {
            first = i;
            break;
        }
    }
    out.Text("\r\nCall stack:\r\n");
    out.Text("Address   Frame     Function            SourceFile\r\n");
    for (int i = first; i < list.count; ++i) {
        const Frame& frame = list.frames[i];
        out.Hex(frame.address, 8);
        out.Text("  ");
        out.Hex(frame.frame, 8);
        out.Text("  ");
        // A return address points after the call; look up the call itself.
        const Location location = Locate(i == first ? frame.address : frame.address - 1);
        if (location.symbol) {
            out.Text(location.symbol);
            out.Text("+");
            // Adds back the byte taken off for the lookup: a return address at symbol+0x20 is
            // looked up at 0x1F and printed as +20.
            out.Hex(location.displacement + (i == first ? 0 : 1), 1);
        } else {
            out.Hex(location.section, 4);
            out.Text(":");
            out.Hex(location.offset, 8);
            out.Text(" ");
            out.Text(location.module);
        }
        out.Text("\r\n");
        // Each line is written at once, so the finished ones stay in the file if looking up a
        // later frame crashes.
        out.Flush();
    }
}

void WriteReport(int fd, int signal, const siginfo_t* info, const void* context)
{
    ReportWriter out(fd);
    const std::uint32_t code = CodeOfSignal(signal, info ? info->si_code : 0);
    const std::uintptr_t faultAddress = FaultAddress(info, context);
    out.Text("//=====================================================\r\n");
    out.Text("Exception report created by Korvane\r\n");
    out.Text("Version details: " KORVANE_VERSION " 64-bit\r\n");
    out.Text("System details: ");
    out.Text(g_systemText);
    out.Text("\r\n");
    out.Text("//=====================================================\r\n\r\n");
    out.Text("Exception code: ");
    out.Hex(code, 8);
    out.Text(" ");
    out.Text(CodeNameText(code));
    out.Text("\r\n");
    const Location location = Locate(faultAddress);
    out.Text("Fault address:  ");
    out.Hex(faultAddress, 8);
    out.Text(" ");
    out.Hex(location.section, 2);
    out.Text(":");
    out.Hex(location.offset, 8);
    out.Text(" ");
    // Locate can name a module without finding a segment; the name is printed only when the
    // section and offset before it mean something.
    out.Text(location.section ? location.module : "");
    out.Text("\r\n");
    // The exception code and address reach the file before the unwinder runs, which may itself
    // crash on a damaged stack.
    out.Flush();
    WriteCallStack(out, faultAddress);
    out.Text("\r\n");
    out.Flush();
}

int OpenPrivate(const char* path)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The mode passed to open applies only to a new file and is reduced by the umask; this also
    // narrows a file left by an earlier run.
    if (fd >= 0)
        ::fchmod(fd, 0600);
    return fd;
}

/// Writes the note for the next start at `markerPath`: '1' and the path of the report when it
/// was saved, '0' when not. False when the note could not be made.
bool WriteMarker(const char* markerPath, bool saved, const char* reportPath)
{
    if (!markerPath[0])
        return false;
    const int fd = OpenPrivate(markerPath);
    if (fd < 0)
        return false;
    const char flag = saved ? '1' : '0';
    // A short write counts as a failure. The partial file stays behind here, and LeaveOneMarker
    // removes it.
    bool ok = ::write(fd, &flag, 1) == 1;
    if (saved) {
        const std::size_t length = std::strlen(reportPath);
        ok = ok && ::write(fd, reportPath, length) == ssize_t(length);
    }
    ::close(fd);
    return ok;
}

/// Leaves one note: the first of `markers` that can be written; every other one, an earlier
/// crash's perhaps, is removed so that it cannot tell the next start another story.
void LeaveOneMarker(const char* const (&markers)[3], bool saved, const char* reportPath)
{
    bool written = false;
    for (const char* marker : markers) {
        if (!marker[0])
            continue;
        // Once one marker is written the condition stops before WriteMarker, so the rest are only
        // removed. A marker whose writing failed also takes the else branch.
        if (!written && WriteMarker(marker, saved, reportPath))
            written = true;
        else
            ::unlink(marker);
    }
}

void WriteError(const char* text)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

// Runs on the crashing thread. Only the first crash finds g_armed set; another fatal signal, from
// the report code or a second thread, skips the report and goes straight to handing the signal on.
void HandleCrash(int signal, siginfo_t* info, void* context)
{
    // The calls below change errno, and an earlier handler may return to the interrupted code,
    // which expects its own value.
    const int saved = errno;
    if (g_armed.exchange(false)) {
        const char* used = g_reportPath;
        int fd = OpenPrivate(g_reportPath);
        if (fd < 0 && g_fallbackPath[0]) {
            used = g_fallbackPath;
            fd = OpenPrivate(g_fallbackPath);
        }
        if (fd >= 0) {
            WriteReport(fd, signal, info, context);
            ::fsync(fd);
            ::close(fd);
            // Comparing pointers is enough, because `used` points to one of the two global arrays.
            const bool inFallback = used == g_fallbackPath;
            // The marker beside the report just written comes first; the others are spares for
            // when it cannot be made.
            const char* const markers[3] = {inFallback ? g_fallbackMarker : g_reportMarker,
                                            inFallback ? g_reportMarker : g_fallbackMarker, g_noticeMarker};
            LeaveOneMarker(markers, true, used);
            WriteError("Korvane has to close. A crash report has been saved to \"");
            WriteError(used);
            WriteError("\".\n");
        } else {
            const char* const markers[3] = {g_reportMarker, g_fallbackMarker, g_noticeMarker};
            LeaveOneMarker(markers, false, "");
            WriteError("Korvane has to close. A crash report could not be saved.\n");
        }
    }
    // Hand the signal on: with the earlier action back in place, the signal raised here arrives
    // as soon as this handler returns.
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (kSignals[i] == signal)
            ::sigaction(signal, &g_previous[i], nullptr);
    ::raise(signal);
    errno = saved;
}

// Stores the path in the file system's encoding, as open takes it, with the terminating zero. A
// path of 4096 bytes or more is refused and the target stays unchanged.
bool CopyPath(char* target, const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (std::size_t(bytes.size()) >= kPathBytes)
        return false;
    std::memcpy(target, bytes.constData(), std::size_t(bytes.size()) + 1);
    return true;
}

QString StateFolder()
{
    // An unset variable and an empty one both lead to the default folder below the home folder.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Korvane");
}

QString ReportFileName()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (name.isEmpty())
        name = QStringLiteral("Korvane");
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last extension goes, and a leading dot is not taken for one: "korvane.bin" gives
    // "korvane.rpt", "korvane-1.2" gives "korvane-1.rpt" and ".korvane" gives ".korvane.rpt".
    if (dot > 0)
        name.truncate(dot);
    return name + QStringLiteral(".rpt");
}

void MakePrivateFolder(const QString& folder)
{
    // A folder that exists keeps its permissions. mkpath also makes missing parents, but only the
    // last folder is narrowed to its owner.
    if (QFileInfo::exists(folder))
        return;
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

CrashReportPaths DefaultCrashReportPaths()
{
    const QString name = ReportFileName();
    const QString folder = Platform::CrashReportFolder();
    const QString state = StateFolder();
    MakePrivateFolder(folder);
    CrashReportPaths paths{folder + u'/' + name, QString(), QString()};
    // Cleaned paths make two spellings of one folder equal. A fallback there would be the very
    // file that could not be opened, so it stays empty and the handler skips it.
    if (QDir::cleanPath(folder) != QDir::cleanPath(state)) {
        MakePrivateFolder(state);
        paths.fallback = state + u'/' + name;
    }
    const QString notices = InstanceFolder();
    if (!notices.isEmpty())
        paths.notice = notices + u'/' + name + QLatin1String(kMarkerSuffix);
    return paths;
}

Result<> InstallCrashHandler(const CrashReportPaths& paths)
{
    // Without this test an empty report path would give a marker called ".new" in the current
    // folder.
    const auto marker = [](const QString& report) {
        return report.isEmpty() ? QString() : report + QLatin1String(kMarkerSuffix);
    };
    // The marker paths must fit too, which limits a report path to 4091 bytes: with the four of
    // ".new" it reaches 4095. All copies come before the first sigaction, so a failure here leaves
    // the signal actions alone.
    for (const auto& [target, path] :
         {std::pair{g_reportPath, paths.report}, std::pair{g_fallbackPath, paths.fallback},
          std::pair{g_reportMarker, marker(paths.report)}, std::pair{g_fallbackMarker, marker(paths.fallback)},
          std::pair{g_noticeMarker, paths.notice}, std::pair{g_programPath, QCoreApplication::applicationFilePath()}})
        if (!CopyPath(target, path))
            return Result<>::Fail(QCoreApplication::translate("CrashReport", "崩溃报告的路径太长：%1").arg(path), path);
    // Cut to 511 bytes to leave room for the terminating zero. A character split by the cut comes
    // out as U+FFFD when Flush decodes it.
    const QByteArray system =
        (QStringLiteral("Linux - ") + QSysInfo::prettyProductName() + QStringLiteral(", kernel ") +
         QSysInfo::kernelVersion() + QStringLiteral(", ") + QSysInfo::currentCpuArchitecture())
            .toUtf8()
            .left(sizeof g_systemText - 1);
    std::memcpy(g_systemText, system.constData(), std::size_t(system.size()) + 1);

    // The unwinder and the symbol lookup load what they need at their first use; make that use
    // happen now, outside any handler.
    static FrameList warmUp;
    warmUp.count = 0;
    _Unwind_Backtrace(CollectFrame, &warmUp);
    (void)Locate(reinterpret_cast<std::uintptr_t>(&InstallCrashHandler));

    // A stack overflow leaves no stack for the handler: give it its own.
    stack_t stack = {};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = HandleCrash;
    // SA_SIGINFO brings the cause and the saved registers; SA_ONSTACK uses the alternate stack
    // where the thread has one. Without SA_NODEFER the signal stays blocked while the handler
    // runs, and the raise at the end of HandleCrash relies on that.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // The other signals are not held back, so a crash of another kind inside the handler enters
    // HandleCrash again and is passed on.
    sigemptyset(&action.sa_mask);
    // On a repeated installation the current action is HandleCrash itself. Saving that as the
    // earlier one would make the handler hand the signal to itself.
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, g_installed ? nullptr : &g_previous[i]);
    g_installed = true;
    // Set last, when buffers and handlers are ready. Installing again also rearms a handler that
    // has already written its report.
    g_armed = true;
    return Result<>::Success();
}

void RestoreCrashHandler()
{
    if (!g_installed)
        return;
    // Disarmed first, so that a crash during the loop is handed on without a report.
    g_armed = false;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    // Makes a second call do nothing and lets a later installation save the actions afresh.
    g_installed = false;
}

QString ExceptionCodeName(quint32 code)
{
    // Searches the table alone; kFatalAppExit is not in it and gives an empty string here.
    for (const CodeName& entry : kCodeNames)
        if (entry.code == code)
            return QLatin1String(entry.name);
    return QString();
}

QString TakeCrashReportMessage(const CrashReportPaths& paths)
{
    struct Note
    {
        bool saved = false;
        QString report;
        qint64 modified = -1;
    };
    std::optional<Note> newest;
    const QString markers[3] = {paths.report.isEmpty() ? QString() : paths.report + QLatin1String(kMarkerSuffix),
                                paths.fallback.isEmpty() ? QString() : paths.fallback + QLatin1String(kMarkerSuffix),
                                paths.notice};
    for (const QString& marker : markers) {
        if (marker.isEmpty())
            continue;
        const QByteArray name = QFile::encodeName(marker);
        // O_NONBLOCK keeps a FIFO of this name from stalling the start, and O_NOFOLLOW makes a
        // symbolic link fail to open.
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info = {};
        // Tested on the open descriptor, so the file checked is the same one that is read below.
        const bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid();
        QByteArray content;
        if (ours) {
            // Holds the flag and the longest path the handler can store, 1 + 4095 bytes.
            char buffer[kPathBytes + 1];
            const ssize_t length = ::read(fd, buffer, sizeof buffer);
            if (length > 0)
                content = QByteArray(buffer, qsizetype(length));
        }
        ::close(fd);
        ::unlink(name.constData());
        // The marker has been unlinked by now whatever it held, so a rejected one is not looked at
        // again at the next start.
        if (content.isEmpty() || (content[0] != '1' && content[0] != '0'))
            continue;
        // For a marker "Korvane.rpt.new" that holds only the flag, four characters are chopped and
        // the report is "Korvane.rpt".
        Note note;
        note.saved = content[0] == '1';
        // Nanoseconds, so that notes written within the same second can still be ordered.
        note.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        // A note of the earlier form holds the flag alone and stands beside its report.
        note.report =
            content.size() > 1 ? QFile::decodeName(content.mid(1)) : marker.chopped(int(sizeof kMarkerSuffix) - 1);
        // A saved note counts only for a report of ours that is there.
        if (note.saved &&
            ((note.report != paths.report && note.report != paths.fallback) || !QFileInfo(note.report).isFile()))
            continue;
        // Strictly newer: on equal times the earlier entry of `markers` wins.
        if (!newest || note.modified > newest->modified)
            newest = note;
    }
    if (!newest)
        return QString();
    if (newest->saved)
        return QCoreApplication::translate(
                   "CrashReport",
                   "An unhandled exception has occurred in Korvane. Korvane has to close.\r\nA crash report "
                   "has been saved to \"%1\".\r\nPlease send this file via e-mail to support with an "
                   "explanation of where the program crashed.")
            .arg(QDir::toNativeSeparators(newest->report));
    return QCoreApplication::translate(
        "CrashReport",
        "An unhandled exception has occurred in Korvane. Korvane has to close. A crash report could not be saved.");
}
