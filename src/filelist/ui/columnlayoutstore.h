#pragma once

#include <QString>
#include <QStringList>

#include <vector>

/// Where the file list keeps its column widths and order: integer values of one profile section.
/// The list reads them when it takes its model and writes them when it goes.
class IColumnLayoutStore
{
public:
    virtual ~IColumnLayoutStore() = default;
    /// The stored value, or `defaultValue` when there is none.
    virtual int ReadInt(const QString& name, int defaultValue) const = 0;
    virtual void WriteInt(const QString& name, int value) = 0;
    /// The stored values of `names`, in their order; `defaults[i]` where `names[i]` has none.
    virtual std::vector<int> ReadInts(const QStringList& names, const std::vector<int>& defaults) const;
};

/// The profile section "Main Window" of the settings store. UI thread only.
class CProfileColumnLayoutStore final : public IColumnLayoutStore
{
public:
    explicit CProfileColumnLayoutStore(QString section = QStringLiteral("Main Window"));
    int ReadInt(const QString& name, int defaultValue) const override;
    void WriteInt(const QString& name, int value) override;
    /// All of them through one opening of the section.
    std::vector<int> ReadInts(const QStringList& names, const std::vector<int>& defaults) const override;

private:
    QString m_sectionPath;
};
