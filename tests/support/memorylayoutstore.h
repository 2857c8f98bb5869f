#pragma once

#include "filelist/ui/columnlayoutstore.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>

/// A column layout store in memory: shared with the test that made it, or (made without one) a
/// store of its own that starts empty, so every read gives the default.
class CMemoryLayoutStore final : public IColumnLayoutStore
{
public:
    CMemoryLayoutStore()
        : m_values(std::make_shared<QHash<QString, int>>())
    {}
    explicit CMemoryLayoutStore(std::shared_ptr<QHash<QString, int>> values)
        : m_values(std::move(values))
    {}
    int ReadInt(const QString& name, int defaultValue) const override { return m_values->value(name, defaultValue); }
    void WriteInt(const QString& name, int value) override { m_values->insert(name, value); }

private:
    std::shared_ptr<QHash<QString, int>> m_values;
};
