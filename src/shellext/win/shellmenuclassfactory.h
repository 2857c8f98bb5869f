#pragma once

#include <windows.h>

/// The class factory of the module's one class: makes ShellMenuExtension objects and holds the
/// server lock. Counts itself among the module's live objects from construction to destruction.
class ShellMenuClassFactory : public IClassFactory
{
public:
    ShellMenuClassFactory();
    virtual ~ShellMenuClassFactory();
    ShellMenuClassFactory(const ShellMenuClassFactory&) = delete;
    ShellMenuClassFactory& operator=(const ShellMenuClassFactory&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    ULONG m_refCount = 0;
};
