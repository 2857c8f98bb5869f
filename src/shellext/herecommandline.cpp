/*
 * Turns selected paths into one quoted command line, or into the reason there is none.
 * PlanHereLaunch screens the paths first, then has the builders join and quote them, and measures
 * the result last. The builders check nothing themselves, so that order must stay. The functions
 * share no state.
 */
#include "shellext/herecommandline.h"

namespace
{

constexpr std::size_t kMaxProgramPathLength = 259;

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

} // namespace

bool CanTravelJoined(std::u16string_view path)
{
    return path.find_first_of(u"|\"\r\n") == std::u16string_view::npos;
}

std::u16string BuildHereArgument(const std::vector<std::u16string>& paths)
{
    std::u16string argument(kHerePrefix);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0)
            argument += u'|';
        argument += paths[i];
    }
    return argument;
}

std::u16string BuildCommandLine(std::u16string_view programPath, std::u16string_view argument)
{
    std::u16string line;
    // The 5 is four quotes and the blank between the two arguments.
    line.reserve(programPath.size() + argument.size() + 5);
    line += u'"';
    line += programPath;
    line += u"\" \"";
    line += argument;
    line += u'"';
    return line;
}

std::u16string MainProgramPath(std::u16string_view modulePath)
{
    const std::size_t separator = modulePath.find_last_of(u"\\/:");
    std::u16string folder(separator == std::u16string_view::npos ? std::u16string_view()
                                                                 : modulePath.substr(0, separator));
    const std::size_t appended = 1 + kMainProgramFileName.size();
    // The name and its backslash add 12, so a folder of 246 characters still gets them (258),
    // while one of 247 would reach 259 and stays bare.
    if (folder.size() + appended < kMaxProgramPathLength) {
        folder += u'\\';
        folder += kMainProgramFileName;
    }
    return folder;
}

HereLaunchPlan PlanHereLaunch(std::u16string_view programPath, const std::vector<std::u16string>& paths)
{
    HereLaunchPlan plan;
    if (paths.empty()) {
        plan.refusal = HereRefusal::Empty;
        return plan;
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!CanTravelJoined(paths[i])) {
            plan.refusal = HereRefusal::UnsafeName;
            plan.unsafePath = i;
            return plan;
        }
    }
    std::u16string line = BuildCommandLine(programPath, BuildHereArgument(paths));
    // Taken before the limit check and the move below, so a refused line still reports its size;
    // exactly kMaxCommandLineLength passes.
    plan.length = line.size();
    if (line.size() > kMaxCommandLineLength) {
        plan.refusal = HereRefusal::TooLong;
        return plan;
    }
    plan.commandLine = std::move(line);
    return plan;
}

int CommandOffsetOfVerb(std::u16string_view text, std::u16string_view verb)
{
    // Equal sizes keep verb[i] in range below; two empty texts match.
    if (text.size() != verb.size())
        return -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (FoldAscii(text[i]) != FoldAscii(verb[i]))
            return -1;
    }
    return 0;
}
