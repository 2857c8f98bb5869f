#pragma once

// Shared by the Windows extension module and the Linux registration tool: plain C++, no Qt and no
// Windows headers, so that both compilers build the same code.

#include <string>
#include <string_view>

/// The three texts of the one context-menu item, taken from the resource string
/// "verb|menu text|help text".
struct MenuItemTexts
{
    std::u16string verb;     ///< the language-independent verb ("verb1")
    std::u16string menuText; ///< what the menu shows ("Korv 重命名")
    std::u16string helpText; ///< the status-bar help ("在此启动 Korvane")
};

/// The menu item's resource record as it ships.
inline constexpr std::u16string_view kMenuItemRecord = u"verb1|Korv 重命名|在此启动 Korvane";

/// Splits a menu item record at its first two "|": the verb ends at the first, the menu text at
/// the second, the help text is the rest (further "|" included). A missing "|" leaves the later
/// texts empty; the search stops at the first NUL, like the resource string it comes from.
MenuItemTexts ParseMenuItemRecord(std::u16string_view record);
