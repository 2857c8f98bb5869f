// Drives the extension module the way a file manager does, and writes what it saw as UTF-8
// "key=value" lines (line breaks in values written as "\n").
//
//   kvnshell_probe.exe <script> <report>
//
// Script: UTF-8 lines of TAB-separated fields; in fields "%0A", "%0D", "%09" and "%25" stand for a
// line break, a carriage return, a TAB and "%".
//   keys                        the registration's keys and values
//   server <module>             the exported functions of <module>, loaded directly
//   version <module>            the version block of <module>
//   factory                     gets the class factory through the registration
//   select <name> <path>...     a handler on that selection: menu, command strings, then the command
//   fill <name> <length>        the same on a made-up selection whose command line has <length> characters
//   verb <name> <text>          the command by text verb (no-UI flag set, so nothing starts)
//   ansiverb <name> <text>      the same with the plain structure and an ANSI verb
//   noui <name> <path>          the command with the no-UI flag on a one-path selection
//   offset <name> <n>           the command by numeric offset <n> on a one-path selection
//   defaultonly <name>          the menu built for the default item only
#include <shlobj.h>
#include <tlhelp32.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// {5D924130-4CB1-11DB-B0DE-0800200C9A66}
const CLSID kServerClsid = {0x5d924130, 0x4cb1, 0x11db, {0xb0, 0xde, 0x08, 0x00, 0x20, 0x0c, 0x9a, 0x66}};
// Text form of kServerClsid for registry paths and value names; the two must be changed together.
const wchar_t kClsidText[] = L"{5D924130-4CB1-11DB-B0DE-0800200C9A66}";
// Well above zero, so the reported menu id shows whether the handler counts from the id it was
// given.
constexpr UINT kFirstId = 100;

std::ofstream g_report;
// Filled by BoxHook and emptied by Invoke before each command. It is global because a hook
// procedure gets no pointer to data of its caller.
std::wstring g_boxes;
// Holds one reference, set by the "factory" script line. Lines that create a handler need it to
// have run first.
IClassFactory* g_factory = nullptr;
// Folder of the running probe, without a trailing backslash. Record files are written here, and
// Filled expects the started program here.
std::wstring g_programFolder;
// Numbers the record files, so each command in a run gets its own.
int g_records = 0;

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    // The first call only measures and the second one writes. The length is passed explicitly, so
    // no terminator is counted or stored; empty text returns earlier because the API rejects a
    // length of zero.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    // Same measure-then-write pair as in Utf8, in the other direction.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size);
    return out;
}

void Report(const std::string& key, const std::wstring& value)
{
    std::string text = Utf8(value);
    std::string escaped;
    for (char c : text) {
        if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    g_report << key << '=' << escaped << '\n';
    // Flushing after each line keeps the results so far on disk if the module brings the process
    // down later.
    g_report.flush();
}

void ReportHr(const std::string& key, HRESULT hr)
{
    wchar_t text[16];
    // "0x", eight digits and the terminator need 11 of the 16 characters; S_FALSE reads
    // 0x00000001.
    wsprintfW(text, L"0x%08X", unsigned(hr));
    Report(key, text);
}

std::wstring Unescape(const std::wstring& field)
{
    std::wstring out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Two characters must follow the "%", so one nearer to the end is copied as it is, as is
        // an unknown or lower-case code. Decoded output is not scanned again: "%250A" becomes the
        // text "%0A", not a line break.
        if (field[i] == L'%' && i + 2 < field.size()) {
            const std::wstring code = field.substr(i + 1, 2);
            if (code == L"0A" || code == L"0D" || code == L"09" || code == L"25") {
                out += code == L"0A" ? L'\n' : code == L"0D" ? L'\r' : code == L"09" ? L'\t' : L'%';
                i += 2;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// A CBT hook on this thread reads every message box the module shows and presses its OK button,
// so a refusal is seen instead of waited on.
LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        const auto window = reinterpret_cast<HWND>(wParam);
        wchar_t className[32] = {};
        GetClassNameW(window, className, 32);
        // This is the system's dialog class, which message boxes use; other windows being
        // activated are left alone.
        if (lstrcmpW(className, L"#32770") == 0) {
            wchar_t caption[256] = {};
            wchar_t text[1024] = {};
            GetWindowTextW(window, caption, 256);
            GetDlgItemTextW(window, 0xFFFF, text, 1024);
            if (!g_boxes.empty())
                g_boxes += L"\n";
            // Each box becomes "caption|text". Several boxes are joined by a line break, which
            // Report then writes as "\n".
            g_boxes += std::wstring(caption) + L"|" + text;
            // Posted rather than sent: the box is still being activated here, and its own message
            // loop picks up the OK once it runs.
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

/// A data object that offers the selection as dropped files, like a file manager's.
class DropData : public IDataObject
{
public:
    // The count starts at 1 for the creator, who must call Release instead of deleting the object.
    explicit DropData(std::vector<std::wstring> paths)
        : m_paths(std::move(paths))
    {}
    virtual ~DropData() = default;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *ppv = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // A plain counter without interlocking, so the object must stay on one thread.
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_count; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is kept in a local because the member no longer exists after the delete.
        const ULONG count = --m_count;
        if (count == 0)
            delete this;
        return count;
    }
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        // tymed is a set of flags, so a caller that accepts several media is served as long as
        // global memory is among them.
        if (format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL))
            return DV_E_FORMATETC;
        // Starts at 1 for the extra terminator that ends the list. Paths "a" and "bc" need 1 + 2 +
        // 3 = 6 characters, laid out as a, 0, b, c, 0, 0.
        std::size_t characters = 1;
        for (const std::wstring& path : m_paths)
            characters += path.size() + 1;
        // GHND zeroes the block, so the DROPFILES fields that are not set below read as zero.
        HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        // Offset in bytes from the start of the block to the first name; the names follow the
        // header directly.
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        auto* names = reinterpret_cast<wchar_t*>(drop + 1);
        for (const std::wstring& path : m_paths) {
            // The extra character copies the terminator of the path, which separates it from the
            // next name.
            CopyMemory(names, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
            names += path.size() + 1;
        }
        *names = L'\0';
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // With no release object, the receiver owns the memory and frees it through
        // ReleaseStgMedium.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* format) override
    {
        return format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    ULONG m_count = 1;
    std::vector<std::wstring> m_paths;
};

// A null value name reads the default value of the key. Any failure gives "<missing>", including a
// text too long for the buffer, so that is not proof that the key is absent.
std::wstring ReadText(HKEY root, const std::wstring& key, const wchar_t* value)
{
    wchar_t data[1024] = {};
    DWORD size = sizeof(data);
    if (RegGetValueW(root, key.c_str(), value, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return data;
}

void ReportKeys()
{
    // HKEY_CLASSES_ROOT merges the user's and the machine's classes, so these lines do not tell
    // which of the two holds the registration.
    const std::wstring server = std::wstring(L"CLSID\\") + kClsidText;
    Report("keys.clsid", ReadText(HKEY_CLASSES_ROOT, server, nullptr));
    Report("keys.inproc", ReadText(HKEY_CLASSES_ROOT, server + L"\\InprocServer32", nullptr));
    Report("keys.threading", ReadText(HKEY_CLASSES_ROOT, server + L"\\InprocServer32", L"ThreadingModel"));
    Report("keys.approved",
           ReadText(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved",
                    kClsidText));
    Report("keys.files", ReadText(HKEY_CLASSES_ROOT, L"*\\shellex\\ContextMenuHandlers\\KVNMenuHandler", nullptr));
    Report("keys.folders",
           ReadText(HKEY_CLASSES_ROOT, L"Directory\\shellex\\ContextMenuHandlers\\KVNMenuHandler", nullptr));
    Report("keys.drives", ReadText(HKEY_CLASSES_ROOT, L"Drive\\shellex\\ContextMenuHandlers\\KVNMenuHandler", nullptr));
}

// Loads the module by path, so it works without a registration. The steps build on each other: the
// unload answer is read while idle, with a live factory, with only a lock and after the lock is
// returned, so moving a call changes what later lines mean.
void ReportServer(const std::wstring& modulePath)
{
    HMODULE module = LoadLibraryW(modulePath.c_str());
    if (!module) {
        Report("server.load", L"failed");
        return;
    }
    using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    using CanUnloadNow = HRESULT(WINAPI*)();
    auto getClassObject =
        reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    auto canUnloadNow =
        reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    Report("server.exports", getClassObject && canUnloadNow && GetProcAddress(module, "DllRegisterServer") &&
                                     GetProcAddress(module, "DllUnregisterServer")
                                 ? L"all"
                                 : L"missing");
    if (!getClassObject || !canUnloadNow)
        return;

    // The variable starts out pointing at itself, which is simply a non-null value. "null" in the
    // report therefore proves that the failed call cleared its output.
    void* object = &object;
    ReportHr("server.otherclass", getClassObject(IID_IUnknown, IID_IClassFactory, &object));
    Report("server.otherclass.out", object ? L"set" : L"null");
    object = &object;
    ReportHr("server.otherinterface", getClassObject(kServerClsid, IID_IContextMenu, &object));
    Report("server.otherinterface.out", object ? L"set" : L"null");
    // S_OK means the module may go and S_FALSE that it is in use. Here it also shows whether the
    // two requests above left a counted object behind.
    ReportHr("server.unload.idle", canUnloadNow());

    IClassFactory* factory = nullptr;
    ReportHr("server.factory", getClassObject(kServerClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    if (!factory)
        return;
    ReportHr("server.unload.factory", canUnloadNow());
    // Gives back a lock that was never taken. If that pushed a counter to -1, the real lock below
    // would only bring it to 0, and the "locked" reading would show it.
    ReportHr("server.unlock.none", factory->LockServer(FALSE));
    factory->LockServer(TRUE);
    IUnknown* outer = factory;
    object = &object;
    // Any non-null outer object asks for aggregation. IID_IUnknown is the one interface COM
    // permits in that case, so a refusal comes from the aggregation and not from the interface.
    ReportHr("server.aggregate", factory->CreateInstance(outer, IID_IUnknown, &object));
    Report("server.aggregate.out", object ? L"set" : L"null");
    ReportHr("server.instance.unknown", factory->CreateInstance(nullptr, IID_IDropTarget, &object));
    // From here on only the lock can keep the module in use.
    factory->Release();
    ReportHr("server.unload.locked", canUnloadNow());
    // The factory is gone, but the lock holds the module until it is given back.
    IClassFactory* again = nullptr;
    getClassObject(kServerClsid, IID_IUnknown, reinterpret_cast<void**>(&again));
    // E_POINTER in the report means that no second factory could be had, so the lock is still
    // held.
    ReportHr("server.unlock", again ? again->LockServer(FALSE) : E_POINTER);
    if (again)
        again->Release();
    ReportHr("server.unload.free", canUnloadNow());
}

void ReportVersion(const std::wstring& modulePath)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(modulePath.c_str(), &handle);
    std::vector<BYTE> block(size);
    // The size test comes first, so a file without version data never reaches the second call with
    // an empty block.
    if (size == 0 || !GetFileVersionInfoW(modulePath.c_str(), 0, size, block.data())) {
        Report("version", L"<missing>");
        return;
    }
    for (const char* name : {"ProductName", "FileDescription", "FileVersion"}) {
        // String tables are keyed by language and code page in hexadecimal. A block built for
        // another pair reports "<missing>" even if it has the same names.
        const std::wstring key = L"\\StringFileInfo\\000403a8\\" + Wide(name);
        void* value = nullptr;
        UINT length = 0;
        // The value points into the block, so it must be used while the block exists. An empty
        // string counts as missing.
        const bool found = VerQueryValueW(block.data(), key.c_str(), &value, &length) && length > 0;
        Report(std::string("version.") + name, found ? static_cast<const wchar_t*>(value) : L"<missing>");
    }
}

/// Waits for the program the module started from this process (if any) and returns what it recorded.
std::wstring WaitForStart(const std::wstring& recordPath)
{
    // Taken after InvokeCommand has returned, so a program it started directly is either listed
    // here or has already ended.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // The parent id keeps out programs of the same name that another process started.
        if (entry.th32ParentProcessID != GetCurrentProcessId() || lstrcmpiW(entry.szExeFile, L"Korvane.exe") != 0)
            continue;
        // Fails if the process ended in the meantime; its record is then complete and is read
        // below all the same.
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (process) {
            // Waits at most 20 seconds, so a program that hangs cannot stall the whole script.
            WaitForSingleObject(process, 20000);
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
    std::ifstream record(recordPath.c_str(), std::ios::binary);
    // Invoke deletes the record beforehand, so a missing file means that nothing was recorded for
    // this command.
    if (!record)
        return L"<none>";
    std::stringstream text;
    text << record.rdbuf();
    return Wide(text.str());
}

// Goes the way of a shell: create, initialise with a selection, then ask for the menu interface.
// The caller owns the returned reference and must release it; null means there is nothing to
// drive.
IContextMenu* CreateHandler(const std::string& name, const std::vector<std::wstring>& paths)
{
    if (!g_factory) {
        Report(name + ".create", L"no factory");
        return nullptr;
    }
    IShellExtInit* init = nullptr;
    ReportHr(name + ".create", g_factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&init)));
    if (!init)
        return nullptr;
    auto* data = new DropData(paths);
    // A failure is reported but does not stop the run, so the script can show how a handler
    // behaves after a refused selection.
    ReportHr(name + ".init", init->Initialize(nullptr, data, nullptr));
    // Gives up the creator's reference; from here the object lives only as long as the handler
    // holds one.
    data->Release();
    IContextMenu* menu = nullptr;
    init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu));
    // Released only after the query, so the handler never drops to zero references in between.
    init->Release();
    return menu;
}

void Invoke(const std::string& name, IContextMenu* handler, CMINVOKECOMMANDINFOEX& info)
{
    const std::wstring record = g_programFolder + L"\\record" + std::to_wstring(++g_records) + L".txt";
    // Removes what an earlier run left under the same number, which would otherwise pass for a
    // start.
    DeleteFileW(record.c_str());
    // A started program inherits this environment and learns from it where to write, so it must be
    // set before the command runs.
    SetEnvironmentVariableW(L"KVN_STANDIN_RECORD", record.c_str());
    g_boxes.clear();
    // The extended structure begins with the fields of the plain one, so the cast is valid for
    // both; cbSize tells the handler which it has got.
    ReportHr(name + ".invoke", handler->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&info)));
    Report(name + ".box", g_boxes.empty() ? L"<none>" : g_boxes);
    Report(name + ".started", WaitForStart(record));
}

CMINVOKECOMMANDINFOEX NumericInvoke(UINT offset)
{
    CMINVOKECOMMANDINFOEX info = {};
    // Announces the plain structure although the extended one is allocated, so the handler must
    // not read the wide fields.
    info.cbSize = sizeof(CMINVOKECOMMANDINFO);
    // A number in the low word with a zero high word marks an offset instead of a text pointer. It
    // counts from the first menu id: offset 0 is the item with id 100.
    info.lpVerb = MAKEINTRESOURCEA(offset);
    info.nShow = SW_SHOWNORMAL;
    return info;
}

void RunSelection(const std::string& name, const std::vector<std::wstring>& paths)
{
    IContextMenu* handler = CreateHandler(name, paths);
    if (!handler)
        return;
    HMENU menu = CreatePopupMenu();
    // Offers ids 100 to 110 and asks for insertion at position 0, where the queries below look.
    ReportHr(name + ".qcm", handler->QueryContextMenu(menu, 0, kFirstId, kFirstId + 10, CMF_NORMAL));
    wchar_t text[256] = {};
    GetMenuStringW(menu, 0, text, 256, MF_BYPOSITION);
    Report(name + ".menu", text);
    // 100 is expected from a handler that uses its first id; with no item at that position the
    // call yields 4294967295.
    Report(name + ".menuid", std::to_wstring(GetMenuItemID(menu, 0)));
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_CHECKMARKS;
    GetMenuItemInfoW(menu, 0, TRUE, &item);
    Report(name + ".picture", item.hbmpUnchecked ? L"yes" : L"no");
    // The menu goes before the command strings are asked for, so the handler has to answer without
    // it.
    DestroyMenu(menu);

    wchar_t wide[256] = {};
    // The size counts characters, not bytes, for the wide variants, even though the parameter is a
    // CHAR pointer.
    ReportHr(name + ".verbw.hr", handler->GetCommandString(0, GCS_VERBW, nullptr, reinterpret_cast<CHAR*>(wide), 256));
    Report(name + ".verbw", wide);
    // Cleared so that an unanswered help request does not report the verb a second time.
    wide[0] = L'\0';
    handler->GetCommandString(0, GCS_HELPTEXTW, nullptr, reinterpret_cast<CHAR*>(wide), 256);
    Report(name + ".helpw", wide);
    char narrow[256] = {};
    handler->GetCommandString(0, GCS_VERBA, nullptr, narrow, 256);
    Report(name + ".verba", Wide(narrow));
    // Short buffers: the wide verb is cut and terminated, the narrow one left empty but terminated.
    wchar_t shortWide[3] = {L'x', L'x', L'x'};
    handler->GetCommandString(0, GCS_VERBW, nullptr, reinterpret_cast<CHAR*>(shortWide), 3);
    // The count stops at 3, so an unterminated buffer is not read past its end. An "x" still in
    // the last place earns the marker; a verb cut to two characters and a terminator does not.
    Report(name + ".verbw.short",
           std::wstring(shortWide, wcsnlen(shortWide, 3)) + (shortWide[2] ? L"<unterminated>" : L""));
    char shortNarrow[3] = {'x', 'x', 'x'};
    handler->GetCommandString(0, GCS_VERBA, nullptr, shortNarrow, 3);
    Report(name + ".verba.short",
           Wide(std::string(shortNarrow, strnlen(shortNarrow, 3))) + (shortNarrow[2] ? L"<unterminated>" : L""));
    ReportHr(name + ".string.offset1", handler->GetCommandString(1, GCS_HELPTEXTW, nullptr, narrow, 256));
    ReportHr(name + ".string.nobuffer", handler->GetCommandString(0, GCS_VERBW, nullptr, nullptr, 256));

    // No flag suppresses the UI here, so an accepted selection starts the program and a refused
    // one can show its box.
    CMINVOKECOMMANDINFOEX info = NumericInvoke(0);
    Invoke(name, handler, info);
    handler->Release();
}

/// A selection whose command line is exactly `length` characters long.
std::vector<std::wstring> Filled(std::size_t length)
{
    // The length must exceed that of the program by 11 plus at least the 5 characters of "C:\s\";
    // less would make the unsigned subtractions wrap.
    const std::wstring program = g_programFolder + L"\\Korvane.exe";
    // "program" "/here:" + joined paths: 2 + 1 + 2 + 6 characters around them.
    std::size_t remaining = length - program.size() - 11;
    std::vector<std::wstring> paths;
    while (remaining > 0) {
        const std::size_t separator = paths.empty() ? 0 : 1;
        const std::size_t available = remaining - separator;
        // Normally 240 per path, but the rest must still hold a bar and the 5-character prefix.
        // With 243 available, 240 would leave 3, too few for another path; taking 200 leaves 43, a
        // bar and a path of 42.
        std::size_t take = 240;
        if (available <= 240)
            take = available;
        else if (available - 240 < 8)
            take = 200;
        // The letter moves on with each path, so neighbours differ; it starts again at "a" after
        // 26.
        paths.push_back(L"C:\\s\\" + std::wstring(take - 5, wchar_t(L'a' + paths.size() % 26)));
        remaining -= separator + take;
    }
    return paths;
}

// Runs one script line. The first field selects the command and the second is usually the name
// that prefixes its report keys. Fields are indexed directly, so a line must carry all that its
// command needs.
void RunLine(const std::vector<std::wstring>& fields)
{
    const std::wstring& command = fields[0];
    const std::string name = fields.size() > 1 ? Utf8(fields[1]) : std::string();
    if (command == L"keys") {
        ReportKeys();
    } else if (command == L"server") {
        ReportServer(fields[1]);
    } else if (command == L"version") {
        ReportVersion(fields[1]);
    } else if (command == L"factory") {
        // The old reference is dropped before the pointer is replaced, so the script may repeat
        // this line.
        if (g_factory)
            g_factory->Release();
        g_factory = nullptr;
        ReportHr("factory", CoGetClassObject(kServerClsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                             reinterpret_cast<void**>(&g_factory)));
    } else if (command == L"select") {
        RunSelection(name, std::vector<std::wstring>(fields.begin() + 2, fields.end()));
    } else if (command == L"fill") {
        RunSelection(name, Filled(std::stoul(fields[2])));
    } else if (command == L"verb" || command == L"ansiverb" || command == L"noui" || command == L"offset") {
        IContextMenu* handler = CreateHandler(name, {L"C:\\Photos\\a.jpg"});
        if (!handler)
            return;
        CMINVOKECOMMANDINFOEX info = NumericInvoke(command == L"offset" ? UINT(std::stoul(fields[2])) : 0);
        // Declared outside the branches because info.lpVerb points into it until Invoke has
        // returned.
        std::string verb;
        if (command == L"verb") {
            verb = Utf8(fields[2]);
            // The full size together with the Unicode flag makes lpVerbW valid; the narrow verb
            // carries the same text.
            info.cbSize = sizeof(info);
            info.fMask = CMIC_MASK_UNICODE | CMIC_MASK_FLAG_NO_UI;
            info.lpVerb = verb.c_str();
            info.lpVerbW = fields[2].c_str();
        } else if (command == L"ansiverb") {
            verb = Utf8(fields[2]);
            // cbSize keeps the plain size from NumericInvoke, so only the narrow verb counts.
            info.fMask = CMIC_MASK_FLAG_NO_UI;
            info.lpVerb = verb.c_str();
        } else if (command == L"noui") {
            // The verb remains the numeric offset 0, so this differs from a normal click only by
            // the flag.
            info.fMask = CMIC_MASK_FLAG_NO_UI;
        }
        Invoke(name, handler, info);
        handler->Release();
    } else if (command == L"defaultonly") {
        IContextMenu* handler = CreateHandler(name, {L"C:\\Photos\\a.jpg"});
        if (!handler)
            return;
        HMENU menu = CreatePopupMenu();
        ReportHr(name + ".qcm", handler->QueryContextMenu(menu, 0, kFirstId, kFirstId + 10, CMF_DEFAULTONLY));
        // 0 means that the handler added nothing to a menu meant for the default item only.
        Report(name + ".items", std::to_wstring(GetMenuItemCount(menu)));
        DestroyMenu(menu);
        handler->Release();
    } else {
        Report("error", L"unknown command " + command);
    }
}

} // namespace

// Returns 2 for a wrong argument count and 3 if the report cannot be opened. Failures inside the
// script do not change the exit code; they appear only in the report.
int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    g_report.open(argv[2], std::ios::binary | std::ios::trunc);
    if (!g_report)
        return 3;
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    g_programFolder = self;
    // Cuts at the last backslash and drops it too, which is why users of the folder add their own.
    g_programFolder.erase(g_programFolder.find_last_of(L'\\'));

    // A single-threaded apartment keeps the handler's calls on this thread, the one the hook below
    // watches.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Installed before the first script line, since a message box without it would wait for a
    // click.
    HHOOK hook = SetWindowsHookExW(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());

    std::ifstream script(argv[1], std::ios::binary);
    std::string line;
    while (std::getline(script, line)) {
        // The script is read in binary mode, so the carriage return of a Windows line ending is
        // still there and would stick to the last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::wstring> fields;
        std::wstringstream stream(Wide(line));
        std::wstring field;
        while (std::getline(stream, field, L'\t'))
            fields.push_back(Unescape(field));
        RunLine(fields);
    }
    // Must come before CoUninitialize, after which the module behind the factory may be unloaded.
    if (g_factory)
        g_factory->Release();
    UnhookWindowsHookEx(hook);
    CoUninitialize();
    // The last line of a complete report; without it the run ended early.
    Report("done", L"yes");
    return 0;
}
