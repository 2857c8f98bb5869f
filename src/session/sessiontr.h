#pragma once

#include <QCoreApplication>
#include <QString>

// The session's texts (its messages, questions and status texts) are translated in a context of
// their own: the session has no window, so its texts ride on no window's context.
namespace Session
{
inline constexpr char kTrContext[] = "Korvane::Session";

/// `text` (the UTF-8 source text) in the interface's language. UI thread, like the session.
inline QString Tr(const char* text)
{
    return QCoreApplication::translate(kTrContext, text);
}
} // namespace Session
