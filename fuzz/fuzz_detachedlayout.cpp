// The detached window's stored layout over any bytes. A layout that reads is written and read
// again, and must come back the same.
#include "mainwnd/detachedlayout.h"

#include <cstdint>
#include <cstdlib>

namespace
{
bool Same(const DetachedPane& a, const DetachedPane& b)
{
    if (a.tabs != b.tabs || a.selected != b.selected || a.horizontal != b.horizontal ||
        a.children.size() != b.children.size() || a.shares.size() != b.shares.size())
        return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!Same(a.children[i], b.children[i]))
            return false;
    for (std::size_t i = 0; i < a.shares.size(); ++i)
        if (std::abs(a.shares[i] - b.shares[i]) > 1e-9)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<int>& ids = DetachedLayout::PanelTabIds();
    DetachedPane root;
    if (!DetachedLayout::Read(bytes, ids, root))
        return 0;
    DetachedPane again;
    if (!DetachedLayout::Read(DetachedLayout::Write(root), ids, again) || !Same(root, again))
        std::abort();
    return 0;
}
