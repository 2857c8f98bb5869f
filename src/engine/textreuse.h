#pragma once

#include <QString>

// Texts the recompute writes for every row: kept and written over rather than made again.

/// Makes `text` `length` units long, as QString::resize does, but without a call into the library
/// where the text owns its buffer alone and the buffer has room for them after where the text
/// starts: the recompute sets a text's length several times for every row. The units past the
/// old length are unspecified.
inline void SetTextLength(QString& text, qsizetype length)
{
    QString::DataPointer& d = text.data_ptr();
    if (length >= 0 && !d.needsDetach() && length <= d.size + d.freeSpaceAtEnd()) {
        d.size = length;
        // The unit after the text is a null one, as QString::utf16() promises.
        d.data()[length] = u'\0';
    } else {
        text.resize(length);
    }
}

/// `to` = `from`, unless `to` is that very text already: the same block, the same units where they
/// lie. A text without a heap block of its own (empty, or fixed in the program) is not copied
/// again either.
inline void AssignUnlessSame(QString& to, const QString& from)
{
    const QString::DataPointer& a = to.data_ptr();
    const QString::DataPointer& b = from.data_ptr();
    if (a.d != b.d || a.ptr != b.ptr || a.size != b.size)
        to = from;
}
