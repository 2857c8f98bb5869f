#pragma once

#include <QCoreApplication>
#include <QString>

// The engine's texts (messages, questions, log lines and labels it returns) are translated in a
// context of their own: the engine has no window, so its texts ride on no window's context.
namespace Engine
{
inline constexpr char kTrContext[] = "Korvane::Engine";

/// `text` (the UTF-8 source text) in the interface's language. Any thread.
inline QString Tr(const char* text)
{
    return QCoreApplication::translate(kTrContext, text);
}
} // namespace Engine
