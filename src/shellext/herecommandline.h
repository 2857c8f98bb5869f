#pragma once

// The command line that starts the program on a selection: the one contract between the
// file-manager entry and the program. Plain C++ shared by the Windows extension module and the
// Linux registration tool; texts are UTF-16 on both, so lengths count what Windows counts.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// The longest command line the extension starts (characters, without the terminator).
inline constexpr std::size_t kMaxCommandLineLength = 32668;
/// The argument prefix that tells the program to open the folder of the first path and select
/// every named item.
inline constexpr std::u16string_view kHerePrefix = u"/here:";
/// The program's file, beside the extension module.
inline constexpr std::u16string_view kMainProgramFileName = u"Korvane.exe";

/// Whether `path` can stand in the joined "/here:" argument without changing its meaning: "|"
/// would split it, '"' would end the quoted argument, and a line break ends a command line.
bool CanTravelJoined(std::u16string_view path);

/// "/here:" followed by `paths` joined by "|" (none before the first, none after the last).
/// Paths are written as they are; check them with CanTravelJoined() first.
std::u16string BuildHereArgument(const std::vector<std::u16string>& paths);

/// The whole command line: the program path and the argument, each in double quotes, one blank
/// between them.
std::u16string BuildCommandLine(std::u16string_view programPath, std::u16string_view argument);

/// The program path for the extension module at `modulePath`: the module's folder (up to the last
/// "\", "/" or ":", without it; empty when there is none) and "\Korvane.exe". When the result would
/// reach 259 characters the folder alone is returned, so that the start fails and says so instead of
/// starting a cut-off path.
std::u16string MainProgramPath(std::u16string_view modulePath);

/// Why a selection is not started.
enum class HereRefusal
{
    None,       ///< the command line is ready
    Empty,      ///< nothing selected
    UnsafeName, ///< a path cannot travel joined (see CanTravelJoined)
    TooLong,    ///< the command line would exceed kMaxCommandLineLength
};

/// What starting the program on a selection needs: the command line, or why there is none.
struct HereLaunchPlan
{
    HereRefusal refusal = HereRefusal::None;
    std::u16string commandLine; ///< set when refusal is None
    std::size_t unsafePath = 0; ///< index of the first path that cannot travel (UnsafeName)
    std::size_t length = 0;     ///< the command line's length, also when it is TooLong
};

/// Builds the command line that starts `programPath` on `paths`, or says why not.
HereLaunchPlan PlanHereLaunch(std::u16string_view programPath, const std::vector<std::u16string>& paths);

/// The menu command offset a text verb names: 0 when it equals `verb` ignoring the case of ASCII
/// letters, -1 for any other text.
int CommandOffsetOfVerb(std::u16string_view text, std::u16string_view verb);
