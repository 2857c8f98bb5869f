#pragma once

#include <QString>
#include <QStringView>

/// Makes many short texts (the names of a rename run's work list) in a few shared blocks instead
/// of one allocation each. Each text handed out is an ordinary QString that shares its block's
/// reference count: the block lives while any of its texts does, and a text that is changed gets
/// a copy of its own (or, as the last holder of the block, changes in place), as any shared
/// QString does. Copying one costs what copying any QString costs. UI thread (one owner).
class CNameBlocks
{
public:
    CNameBlocks() = default;
    CNameBlocks(const CNameBlocks&) = delete;
    CNameBlocks& operator=(const CNameBlocks&) = delete;

    /// `text` as a QString in the current block (a text too long for a block gets one of its own).
    QString Add(QStringView text);

private:
    void NewBlock();

    QString m_block;            // holds one reference to the current block
    char16_t* m_next = nullptr; // the first free unit of the block
    qsizetype m_free = 0;       // units free from m_next on
    qsizetype m_blockUnits = 0; // the size of the next block
};
