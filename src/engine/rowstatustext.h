#pragma once

#include "engine/enginetr.h"

#include <QString>
#include <QtGlobal>

/// Which text a row's Status cell shows after a rename run. Most rows of a run show one of a few
/// texts that never vary, so a list keeps which one in a byte of the row and makes the text when
/// the cell is read; any other text (an error message, the notes of an incomplete change) is the
/// row's own and is kept as it is.
enum class RowStatusText : quint8
{
    Own,          ///< the text given with the status (possibly none)
    Done,         ///< the item took its new name
    Skipped,      ///< the target exists and "skip if the name exists" is on
    NoNumberFits, ///< the target exists and no numbered name fits in 255 bytes
};

/// The text `status` stands for, in the interface's language; empty for Own. Any thread.
inline QString RowStatusTextOf(RowStatusText status)
{
    switch (status) {
    case RowStatusText::Done:
        return Engine::Tr("完成");
    case RowStatusText::Skipped:
        return Engine::Tr("已跳过。文件名已存在。");
    case RowStatusText::NoNumberFits:
        return Engine::Tr("错误。文件名已存在，且没有可用的编号名称（超过 255 字节）。");
    case RowStatusText::Own:
        break;
    }
    return {};
}
