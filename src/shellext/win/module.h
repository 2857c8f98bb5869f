#pragma once

// The extension module's process-wide state: the live-object and lock counts that decide when
// the host may unload the module, and the one menu item built from the resources at load time.

#include <windows.h>

#include <atomic>
#include <string>

/// The class identifier of the one class the module serves.
extern const CLSID CLSID_ShellMenuExtension;

/// The module's single context-menu item. Written only at process attach and detach; read-only
/// in between (the command id aside, which is stored and never read back).
struct MenuItemEntry
{
    std::wstring verb;
    std::wstring menuText;
    std::wstring helpText;
    std::atomic<UINT> commandId{0};
    HBITMAP bitmap = nullptr; ///< owned; the item's 32-bpp picture, or none
};

/// The module instance handle (set at process attach).
HINSTANCE ModuleHandle();
/// The module's own full path, or an empty text when it does not fit MAX_PATH (a cut-off path
/// could name another folder's file).
std::wstring ModuleFilePath();
/// The menu item of the module.
const MenuItemEntry& MenuEntry();
/// Records the command id the last menu build gave the item.
void RecordMenuCommandId(UINT id);

/// Live class-factory and handler objects; changed atomically from any apartment thread.
void ObjectCreated();
void ObjectDestroyed();
/// LockServer(true/false); false fails (returns false) when no lock is held.
void LockModule();
bool UnlockModule();
/// Whether no object lives and no lock is held.
bool ModuleIsIdle();
