/*
 * Creates menu handlers for COM and counts towards keeping the module loaded. A new factory holds
 * no reference; QueryInterface takes the first one, so its creator must call that before Release.
 * CreateInstance hands out handlers by the same rule.
 */
#include "shellmenuclassfactory.h"

#include "module.h"
#include "shellmenuextension.h"

#include <new>

ShellMenuClassFactory::ShellMenuClassFactory()
{
    ObjectCreated();
}

ShellMenuClassFactory::~ShellMenuClassFactory()
{
    ObjectDestroyed();
}

STDMETHODIMP ShellMenuClassFactory::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory))
        return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) ShellMenuClassFactory::AddRef()
{
    return ++m_refCount;
}

STDMETHODIMP_(ULONG) ShellMenuClassFactory::Release()
{
    // Kept in a local because the member is gone once the object has deleted itself.
    const ULONG count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

STDMETHODIMP ShellMenuClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    auto* extension = new (std::nothrow) ShellMenuExtension;
    if (!extension)
        return E_OUTOFMEMORY;
    const HRESULT result = extension->QueryInterface(riid, ppv);
    // A failed query took no reference, so the count is still 0 and Release would wrap it instead
    // of reaching its delete; the object is deleted directly.
    if (FAILED(result)) {
        *ppv = nullptr;
        delete extension;
    }
    return result;
}

STDMETHODIMP ShellMenuClassFactory::LockServer(BOOL lock)
{
    if (lock) {
        LockModule();
        return S_OK;
    }
    return UnlockModule() ? S_OK : E_UNEXPECTED;
}
