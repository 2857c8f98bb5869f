#pragma once

#include <QString>

/// Outcome of one file operation: success, or a message that says what failed and the path it
/// concerns. The message is meant for the user as it stands (already translated).
struct FileResult
{
    QString path;    ///< the path the failure concerns; empty on success
    QString message; ///< what went wrong; empty on success

    bool Ok() const { return message.isEmpty(); }
    explicit operator bool() const { return Ok(); }

    static FileResult Success() { return {}; }
    static FileResult Failure(const QString& failedPath, const QString& text) { return {failedPath, text}; }
};
