// The extension module: its entry point, the four exported server functions, registration and
// the menu item built from the resources at load time.

#include "module.h"
#include "resource.h"
#include "shellmenuclassfactory.h"

#include "shellext/menuitementry.h"

#include <olectl.h>
#include <shlobj.h>

#include <new>

// {5D924130-4CB1-11DB-B0DE-0800200C9A66}
const CLSID CLSID_ShellMenuExtension = {0x5d924130, 0x4cb1, 0x11db, {0xb0, 0xde, 0x08, 0x00, 0x20, 0x0c, 0x9a, 0x66}};

namespace
{

const wchar_t kClsidText[] = L"{5D924130-4CB1-11DB-B0DE-0800200C9A66}";
const wchar_t kServerName[] = L"KVN context menu handler";
const wchar_t kHandlerKeyName[] = L"KVNMenuHandler";
const wchar_t kApprovedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
// Files, folders and drives. These keys exist on every system and are opened, never created.
const wchar_t* const kHandlerParents[] = {
    L"*\\shellex\\ContextMenuHandlers",
    L"Directory\\shellex\\ContextMenuHandlers",
    L"Drive\\shellex\\ContextMenuHandlers",
};

HINSTANCE g_module = nullptr;
std::atomic<LONG> g_liveObjects{0};
std::atomic<LONG> g_locks{0};
MenuItemEntry g_entry;

/// Closes a registry key when it goes out of scope.
class RegKey
{
public:
    RegKey() = default;
    ~RegKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    bool Open(HKEY parent, const wchar_t* name, REGSAM access)
    {
        return OpenResult(parent, name, access) == ERROR_SUCCESS;
    }
    /// Opens the key; the system's result (ERROR_FILE_NOT_FOUND when it does not exist).
    LONG OpenResult(HKEY parent, const wchar_t* name, REGSAM access)
    {
        return RegOpenKeyExW(parent, name, 0, access, &m_key);
    }
    bool Create(HKEY parent, const wchar_t* name)
    {
        return RegCreateKeyExW(parent, name, 0, nullptr, 0, KEY_WRITE, nullptr, &m_key, nullptr) == ERROR_SUCCESS;
    }
    bool SetText(const wchar_t* valueName, const std::wstring& text)
    {
        const DWORD bytes = DWORD((text.size() + 1) * sizeof(wchar_t));
        return RegSetValueExW(m_key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes) ==
               ERROR_SUCCESS;
    }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

/// Sets the default value of the sub-key `name` of `parent`, creating the sub-key.
bool SetSubKeyDefault(HKEY parent, const wchar_t* name, const std::wstring& text)
{
    RegKey key;
    return key.Create(parent, name) && key.SetText(nullptr, text);
}

bool IsGone(LONG result)
{
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

/// Deletes the sub-key `name` of `root`\`parentPath`; true when it is gone or was never there.
bool RemoveSubKey(HKEY root, const std::wstring& parentPath, const wchar_t* name)
{
    RegKey parent;
    const LONG opened = parent.OpenResult(root, parentPath.c_str(), KEY_READ | KEY_WRITE);
    if (opened == ERROR_FILE_NOT_FOUND)
        return true;
    if (opened != ERROR_SUCCESS) {
        // No right to change the parent: fine only when the entry is not there.
        RegKey entry;
        return entry.OpenResult(root, (parentPath + L"\\" + name).c_str(), KEY_READ) == ERROR_FILE_NOT_FOUND;
    }
    return IsGone(RegDeleteKeyW(parent.Get(), name));
}

/// Deletes the value `name` of `root`\`keyPath`; true when it is gone or was never there.
bool RemoveValue(HKEY root, const wchar_t* keyPath, const wchar_t* name)
{
    RegKey key;
    const LONG opened = key.OpenResult(root, keyPath, KEY_READ | KEY_WRITE);
    if (opened == ERROR_FILE_NOT_FOUND)
        return true;
    if (opened != ERROR_SUCCESS) {
        RegKey readable;
        return readable.OpenResult(root, keyPath, KEY_READ) == ERROR_SUCCESS &&
               RegQueryValueExW(readable.Get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_FILE_NOT_FOUND;
    }
    return IsGone(RegDeleteValueW(key.Get(), name));
}

int SmallIconSizeForDpi(int dpi)
{
    const double scale = dpi / 96.0;
    if (scale < 1.5)
        return 16;
    return scale < 2.0 ? 24 : 32;
}

/// Draws `icon` into a new 32-bpp bottom-up DIB section of `size` pixels square; null when the
/// section cannot be made.
HBITMAP IconToMenuBitmap(HICON icon, int size)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!memory)
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        SelectObject(memory, previous);
    }
    DeleteDC(memory);
    return bitmap;
}

void BuildMenuItem()
{
    wchar_t text[1024] = {};
    const int length = LoadStringW(g_module, IDS_MENU_ITEM, text, 1024);
    if (length < 1)
        return;
    const MenuItemTexts texts =
        ParseMenuItemRecord(std::u16string_view(reinterpret_cast<const char16_t*>(text), std::size_t(length)));
    g_entry.verb.assign(texts.verb.begin(), texts.verb.end());
    g_entry.menuText.assign(texts.menuText.begin(), texts.menuText.end());
    g_entry.helpText.assign(texts.helpText.begin(), texts.helpText.end());

    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    const int size = SmallIconSizeForDpi(dpi);
    HICON icon =
        static_cast<HICON>(LoadImageW(g_module, MAKEINTRESOURCEW(IDI_MENU_ITEM), IMAGE_ICON, size, size, LR_SHARED));
    if (icon)
        g_entry.bitmap = IconToMenuBitmap(icon, size);
}

void FreeMenuItem()
{
    if (g_entry.bitmap)
        DeleteObject(g_entry.bitmap);
    g_entry.bitmap = nullptr;
    g_entry.verb.clear();
    g_entry.menuText.clear();
    g_entry.helpText.clear();
    g_entry.commandId = 0;
}

} // namespace

HINSTANCE ModuleHandle()
{
    return g_module;
}

std::wstring ModuleFilePath()
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(g_module, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    return std::wstring(buffer, length);
}

const MenuItemEntry& MenuEntry()
{
    return g_entry;
}

void RecordMenuCommandId(UINT id)
{
    g_entry.commandId = id;
}

void ObjectCreated()
{
    ++g_liveObjects;
}

void ObjectDestroyed()
{
    --g_liveObjects;
}

void LockModule()
{
    ++g_locks;
}

bool UnlockModule()
{
    LONG current = g_locks.load();
    do {
        if (current <= 0)
            return false;
    } while (!g_locks.compare_exchange_weak(current, current - 1));
    return true;
}

bool ModuleIsIdle()
{
    return g_liveObjects.load() == 0 && g_locks.load() == 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = module;
        g_liveObjects = 0;
        g_locks = 0;
        BuildMenuItem();
    } else if (reason == DLL_PROCESS_DETACH) {
        FreeMenuItem();
    }
    return TRUE;
}

STDAPI DllCanUnloadNow()
{
    return ModuleIsIdle() ? S_OK : S_FALSE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsEqualCLSID(clsid, CLSID_ShellMenuExtension))
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) ShellMenuClassFactory;
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(riid, ppv);
    if (FAILED(result)) {
        *ppv = nullptr;
        delete factory;
    }
    return result;
}

STDAPI DllRegisterServer()
{
    const std::wstring modulePath = ModuleFilePath();
    // A cut-off module path would register a file that does not exist.
    if (modulePath.empty())
        return SELFREG_E_CLASS;
    {
        RegKey classes;
        if (!classes.Open(HKEY_CLASSES_ROOT, L"CLSID", KEY_WRITE) ||
            !SetSubKeyDefault(classes.Get(), kClsidText, kServerName))
            return SELFREG_E_CLASS;
        RegKey server;
        if (!server.Open(classes.Get(), kClsidText, KEY_WRITE) ||
            !SetSubKeyDefault(server.Get(), L"InprocServer32", modulePath))
            return SELFREG_E_CLASS;
        RegKey inproc;
        if (!inproc.Open(server.Get(), L"InprocServer32", KEY_WRITE) ||
            !inproc.SetText(L"ThreadingModel", L"Apartment"))
            return SELFREG_E_CLASS;
    }
    {
        // Only administrators may approve; without the rights the extension still works.
        RegKey approved;
        if (approved.Open(HKEY_LOCAL_MACHINE, kApprovedKey, KEY_WRITE))
            approved.SetText(kClsidText, kServerName);
    }
    for (const wchar_t* parentName : kHandlerParents) {
        RegKey parent;
        if (!parent.Open(HKEY_CLASSES_ROOT, parentName, KEY_WRITE) ||
            !SetSubKeyDefault(parent.Get(), kHandlerKeyName, kClsidText))
            return SELFREG_E_CLASS;
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return S_OK;
}

STDAPI DllUnregisterServer()
{
    // Every entry is tried; one that exists and stays (no rights, a sub-key someone added) makes
    // the result a failure, so that a half-removed extension is never reported as removed.
    bool removed = true;
    for (const wchar_t* parentName : kHandlerParents)
        removed &= RemoveSubKey(HKEY_CLASSES_ROOT, parentName, kHandlerKeyName);
    removed &= RemoveValue(HKEY_LOCAL_MACHINE, kApprovedKey, kClsidText);
    removed &= RemoveSubKey(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + kClsidText, L"InprocServer32");
    removed &= RemoveSubKey(HKEY_CLASSES_ROOT, L"CLSID", kClsidText);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return removed ? S_OK : SELFREG_E_CLASS;
}
