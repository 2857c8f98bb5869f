#pragma once

#include <QString>

/// Where the file list keeps its column widths and order: integer values of one profile section.
/// The list reads them when it takes its model and writes them when it goes.
class IColumnLayoutStore
{
public:
    virtual ~IColumnLayoutStore() = default;
    /// The stored value, or `defaultValue` when there is none.
    virtual int ReadInt(const QString& name, int defaultValue) const = 0;
    virtual void WriteInt(const QString& name, int value) = 0;
};

/// The profile section "Main Window" of the settings store. UI thread only.
class CProfileColumnLayoutStore final : public IColumnLayoutStore
{
public:
    explicit CProfileColumnLayoutStore(QString section = QStringLiteral("Main Window"));
    int ReadInt(const QString& name, int defaultValue) const override;
    void WriteInt(const QString& name, int value) override;

private:
    QString m_sectionPath;
};
