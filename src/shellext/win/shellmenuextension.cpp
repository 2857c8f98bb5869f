/*
 * Adds one item to the host's context menu and starts the program beside the module on the
 * selected paths. Initialize has to come first, since it fills m_paths; QueryContextMenu then
 * inserts the item, and InvokeCommand turns the stored paths into a command line and launches it.
 * The item's verb and texts come from the shared MenuEntry, and its command offset is 0
 * throughout.
 */
#include "shellmenuextension.h"

#include "module.h"

#include "shellext/herecommandline.h"

#include <shellapi.h>

namespace
{

constexpr UINT kVerbBufferLength = 256;
constexpr UINT kNameBufferLength = 32767;

// The view borrows the text's storage, so the text must outlive it. The cast relies on wchar_t
// being 16 bits wide on Windows.
std::u16string_view AsUtf16(const std::wstring& text)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

std::wstring AsWide(const std::u16string& text)
{
    return std::wstring(text.begin(), text.end());
}

void ShowBox(const wchar_t* text, const wchar_t* caption)
{
    MessageBoxW(nullptr, text, caption, MB_OK);
}

/// The command offset the information's verb names, or -1 when it names none of ours.
int CommandOffset(const CMINVOKECOMMANDINFO* info)
{
    // A verb whose upper word is zero is no string pointer but the command offset itself, for
    // example 0 for our item.
    if (HIWORD(reinterpret_cast<ULONG_PTR>(info->lpVerb)) == 0)
        return LOWORD(reinterpret_cast<ULONG_PTR>(info->lpVerb));
    wchar_t verb[kVerbBufferLength] = {};
    const auto* extended = reinterpret_cast<const CMINVOKECOMMANDINFOEX*>(info);
    // The size is tested first because lpVerbW exists only in the extended structure; a caller
    // passing the short one falls through to the ANSI verb.
    if (info->cbSize == sizeof(CMINVOKECOMMANDINFOEX) && (info->fMask & CMIC_MASK_UNICODE) && extended->lpVerbW)
        lstrcpynW(verb, extended->lpVerbW, kVerbBufferLength);
    else if (!MultiByteToWideChar(CP_ACP, 0, info->lpVerb, -1, verb, kVerbBufferLength))
        return -1;
    // The buffer becomes a temporary std::wstring that lives until the end of this statement, long
    // enough for the view on it.
    return CommandOffsetOfVerb(AsUtf16(verb), AsUtf16(MenuEntry().verb));
}

/// Copies `text` as ANSI into `buffer` of `size` bytes, always terminated.
void CopyAnsi(const std::wstring& text, CHAR* buffer, UINT size)
{
    // The length -1 includes the terminator. When the text does not fit, the conversion fails and
    // the caller gets an empty text, not a cut one. The size must be at least 1, which
    // GetCommandString checks.
    if (!WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, buffer, int(size), nullptr, nullptr))
        buffer[0] = '\0';
    buffer[size - 1] = '\0';
}

} // namespace

ShellMenuExtension::ShellMenuExtension()
{
    ObjectCreated();
}

ShellMenuExtension::~ShellMenuExtension()
{
    ObjectDestroyed();
}

STDMETHODIMP ShellMenuExtension::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    // Both bases derive from IUnknown, so that request has to be answered through the same base
    // each time: COM compares IUnknown pointers to tell whether two interfaces belong to one
    // object.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IContextMenu))
        *ppv = static_cast<IContextMenu*>(this);
    else if (IsEqualIID(riid, IID_IShellExtInit))
        *ppv = static_cast<IShellExtInit*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) ShellMenuExtension::AddRef()
{
    return ++m_refCount;
}

STDMETHODIMP_(ULONG) ShellMenuExtension::Release()
{
    const ULONG count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

STDMETHODIMP ShellMenuExtension::Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY)
{
    // Cleared before anything can fail, so a failed call leaves no paths of an earlier selection
    // behind.
    m_paths.clear();
    if (!data)
        return E_FAIL;
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    HRESULT result = data->GetData(&format, &medium);
    if (FAILED(result))
        return result;
    auto drop = static_cast<HDROP>(medium.hGlobal);
    // The index 0xFFFFFFFF asks for the number of names. With 0 names the loop does not run and
    // the result stays E_FAIL.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    result = E_FAIL;
    std::wstring name(kNameBufferLength, L'\0');
    for (UINT i = 0; i < count; ++i) {
        // The returned length excludes the terminator, so the path below is cut from the reused
        // buffer at exactly that length.
        const UINT length = DragQueryFileW(drop, i, name.data(), kNameBufferLength);
        if (length == 0) {
            // A name that cannot be read leaves the selection incomplete: starting on the rest
            // would rename something else than the user chose, so nothing is kept.
            m_paths.clear();
            result = E_FAIL;
            break;
        }
        m_paths.emplace_back(name.data(), length);
        result = S_OK;
    }
    // Reached after the break as well, which is why the loop does not return directly: the medium
    // must be released on success and failure alike.
    ReleaseStgMedium(&medium);
    return result;
}

STDMETHODIMP ShellMenuExtension::QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags)
{
    // A success code of 0 tells the host that no command ids were used. This covers menus that
    // want the default item only and an empty id range.
    if ((flags & CMF_DEFAULTONLY) || firstId > lastId)
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 0);
    const MenuItemEntry& entry = MenuEntry();
    RecordMenuCommandId(firstId);
    InsertMenuW(menu, index, MF_BYPOSITION | MF_STRING, firstId, entry.menuText.c_str());
    // The inserted item now stands at this index, so the same position addresses it. The menu does
    // not take ownership of the bitmap, which stays with the entry.
    if (entry.bitmap)
        SetMenuItemBitmaps(menu, index, MF_BYPOSITION, entry.bitmap, nullptr);
    // The code carries the highest offset used plus one: the only offset is 0, hence 1. The host
    // gives the next ids to other handlers from there.
    return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 1);
}

STDMETHODIMP ShellMenuExtension::InvokeCommand(CMINVOKECOMMANDINFO* info)
{
    if (!info || CommandOffset(info) != 0)
        return E_INVALIDARG;
    // A caller that forbids user interface gets success, but nothing is started.
    if ((info->fMask & CMIC_MASK_FLAG_NO_UI) || m_paths.empty())
        return S_OK;

    // Built in the order of m_paths, so the index a refusal reports can be used to look up the
    // name there.
    std::vector<std::u16string> paths;
    paths.reserve(m_paths.size());
    for (const std::wstring& path : m_paths)
        paths.emplace_back(AsUtf16(path));
    // A module path too long to read gives no program path: the start then fails and says so,
    // instead of starting whatever "\Korvane.exe" the current drive holds.
    const std::wstring modulePath = ModuleFilePath();
    const std::wstring programPath = modulePath.empty() ? std::wstring() : AsWide(MainProgramPath(AsUtf16(modulePath)));
    const HereLaunchPlan plan = PlanHereLaunch(AsUtf16(programPath), paths);
    switch (plan.refusal) {
    case HereRefusal::None:
        LaunchMainProgram(programPath, AsWide(plan.commandLine));
        break;
    case HereRefusal::TooLong:
        ShowBox(L"抱歉，选择了太多文件。", L"Korvane");
        break;
    case HereRefusal::UnsafeName:
        ShowBox((L"抱歉，这个名称含有 |、\" 或换行符，不能传给 Korvane：\n" + m_paths[plan.unsafePath]).c_str(),
                L"Korvane");
        break;
    case HereRefusal::Empty:
        break;
    }
    return S_OK;
}

STDMETHODIMP ShellMenuExtension::GetCommandString(UINT_PTR offset, UINT kind, UINT*, CHAR* buffer, UINT size)
{
    if (!buffer || size < 1)
        return E_INVALIDARG;
    // S_FALSE marks an offset that is not ours; the buffer stays untouched.
    if (offset != 0)
        return S_FALSE;
    const MenuItemEntry& entry = MenuEntry();
    switch (kind) {
    case GCS_VERBA:
        CopyAnsi(entry.verb, buffer, size);
        break;
    case GCS_HELPTEXTA:
        CopyAnsi(entry.helpText, buffer, size);
        break;
    case GCS_VERBW:
        // For the wide kinds the buffer really holds wide characters and the size counts
        // characters, not bytes. A longer text is cut and still terminated.
        lstrcpynW(reinterpret_cast<LPWSTR>(buffer), entry.verb.c_str(), int(size));
        break;
    case GCS_HELPTEXTW:
        lstrcpynW(reinterpret_cast<LPWSTR>(buffer), entry.helpText.c_str(), int(size));
        break;
    default:
        break;
    }
    return S_OK;
}

bool LaunchMainProgram(const std::wstring& programPath, const std::wstring& commandLine)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line it is given, so it gets a private copy.
    std::wstring writable = commandLine;
    if (CreateProcessW(programPath.c_str(), writable.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE,
                       nullptr, nullptr, &startup, &process)) {
        // Closing the handles does not end the new process; it only gives up our hold on it.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }
    // Read before the message is built, because later calls may overwrite the thread's last error.
    const DWORD error = GetLastError();
    const std::wstring message = L"Error " + std::to_wstring(error) + L" while starting " + programPath;
    ShowBox(message.c_str(), L"KVNMenuHandler");
    return false;
}
