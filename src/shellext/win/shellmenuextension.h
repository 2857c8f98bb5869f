#pragma once

#include <shlobj.h>
#include <windows.h>

#include <string>
#include <vector>

/// The context-menu handler the host creates for each menu it builds on a selection of files,
/// folders or drives: takes the selected paths, adds the module's one item, and when the item is
/// picked starts the program beside the module on the selection ("/here:" form). Used on the
/// thread of the apartment that created it only; counts itself among the module's live objects.
class ShellMenuExtension : public IContextMenu, public IShellExtInit
{
public:
    ShellMenuExtension();
    virtual ~ShellMenuExtension();
    ShellMenuExtension(const ShellMenuExtension&) = delete;
    ShellMenuExtension& operator=(const ShellMenuExtension&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IContextMenu
    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT firstId, UINT lastId, UINT flags) override;
    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* info) override;
    STDMETHODIMP GetCommandString(UINT_PTR offset, UINT kind, UINT* reserved, CHAR* buffer, UINT size) override;

    // IShellExtInit
    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* data, HKEY progId) override;

private:
    ULONG m_refCount = 0;
    std::vector<std::wstring> m_paths;
};

/// Starts `programPath` with `commandLine` as a new, independent process; on failure shows
/// "Error %u while starting %s" and returns false.
bool LaunchMainProgram(const std::wstring& programPath, const std::wstring& commandLine);
