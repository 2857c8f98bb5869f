#include "shellext/menuitementry.h"

MenuItemTexts ParseMenuItemRecord(std::u16string_view record)
{
    // The resource string is NUL-terminated text: anything behind a NUL was never part of it.
    record = record.substr(0, record.find(u'\0'));

    MenuItemTexts texts;
    const std::size_t first = record.find(u'|');
    texts.verb = std::u16string(record.substr(0, first));
    if (first == std::u16string_view::npos)
        return texts;
    const std::u16string_view rest = record.substr(first + 1);
    const std::size_t second = rest.find(u'|');
    texts.menuText = std::u16string(rest.substr(0, second));
    if (second != std::u16string_view::npos)
        texts.helpText = std::u16string(rest.substr(second + 1));
    return texts;
}
