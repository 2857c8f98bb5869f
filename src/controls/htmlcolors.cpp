/*
 * Turns colour texts into ColorRef values and back. Red sits in the low byte of a ColorRef, while
 * the name table and "#RRGGBB" texts put it first, so each route in swaps or assembles the bytes.
 * The two readers share the name look-up and HexPair but try the forms in different orders, so one
 * text can give different colours in the label and in the view. Neither reports failure: text that
 * cannot be read ends as black or as whatever digits were found.
 */
#include "controls/htmlcolors.h"

#include "app/textfunctions.h"

#include <QHash>

namespace
{

struct NamedColor
{
    const char* name;
    quint32 rgb; // 0xRRGGBB
};

// The CSS colour keywords with one spelling of each gray pair ("gray", but "lightgrey"); three
// values differ from the standard's and are kept as the stored texts have always shown them.
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFFFCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x7F7F7F},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x8BCD32},
};
// Stops the build when an entry is added or lost by accident; change the number together with the
// table and the count named in the header.
static_assert(std::size(kNamedColors) == 140);

// Swaps the outer bytes and leaves green in place: 0xFF8C00 (darkorange) becomes 0x008CFF.
ColorRef FromRgb(quint32 rgb)
{
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

const QHash<QString, ColorRef>& NamedColorTable()
{
    // Built on the first look-up and then shared by later ones. The keys must be lower case,
    // because LookupNamedColor lowers the text it searches for and the hash compares exactly.
    static const QHash<QString, ColorRef> table = [] {
        QHash<QString, ColorRef> t;
        for (const NamedColor& c : kNamedColors)
            t.insert(QString::fromLatin1(c.name), FromRgb(c.rgb));
        return t;
    }();
    return table;
}

// The value of the hexadecimal digits of a two-character field that starts at `pos`, stopping at
// the end of the text or at the first character that is no digit.
int HexPair(const QString& text, qsizetype pos)
{
    int value = 0;
    // Both limits are tested before the character is read, so a `pos` at or past the end gives 0.
    // A single digit is not scaled up: "F" gives 15, "5G" gives 5 and "G5" gives 0, as the first
    // bad character ends the field.
    for (qsizetype i = pos; i < pos + 2 && i < text.size(); ++i) {
        const int d = HexDigitValue(text.at(i));
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return value;
}

} // namespace

std::optional<ColorRef> LookupNamedColor(const QString& name)
{
    const auto& table = NamedColorTable();
    // Only the case is evened out. A name with spaces around it is not found, and an empty text
    // gives nullopt.
    const auto it = table.constFind(name.toLower());
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

ColorRef ColorFromLabelText(const QString& text)
{
    // The comma is tested first, so a text with one never reaches the "#" or name forms.
    if (text.contains(u',')) {
        const QStringList parts = text.split(u',');
        int rgb[3] = {0, 0, 0};
        // Missing parts stay 0, parts after the third are ignored, and toInt gives 0 for a part
        // that is no number. "300, -5, x" therefore becomes 255, 0, 0.
        for (int i = 0; i < 3 && i < parts.size(); ++i)
            rgb[i] = qBound(0, parts.at(i).trimmed().toInt(), 255);
        return ColorRef(rgb[0]) | (ColorRef(rgb[1]) << 8) | (ColorRef(rgb[2]) << 16);
    }
    // The "#" may stand anywhere in the seven characters, and the pairs are counted from it.
    // "ab#1234" reads 12 and 34 (hexadecimal) as red and green and leaves blue 0, since HexPair
    // stops at the end.
    if (text.size() == 7 && text.contains(u'#')) {
        const qsizetype hash = text.indexOf(u'#');
        const int r = HexPair(text, hash + 1);
        const int g = HexPair(text, hash + 3);
        const int b = HexPair(text, hash + 5);
        return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
    }
    return LookupNamedColor(text).value_or(0);
}

ColorRef ParseHtmlColor(const QString& text)
{
    // Names must be tried before digits, because many begin with letters that are also hexadecimal
    // digits: "beige" read as digits would give red 0xBE, green 0 and blue 14.
    if (const auto named = LookupNamedColor(text))
        return *named;
    // Three-digit texts are not expanded: "#F00" gives the pairs "F0", "0" and nothing, so red is
    // 240 and the others 0.
    const qsizetype start = text.startsWith(u'#') ? 1 : 0;
    const int r = HexPair(text, start);
    const int g = HexPair(text, start + 2);
    const int b = HexPair(text, start + 4);
    return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}

QString ColorToHtml(int red, int green, int blue)
{
    // A wider value would print more than two digits and a negative one would not fit the form
    // either, so the whole colour falls back to black instead of being clamped.
    if (red > 255 || green > 255 || blue > 255 || red < 0 || green < 0 || blue < 0)
        return QStringLiteral("#000000");
    // The width of 2 with a "0" fill keeps small values at two digits: 10 becomes "0A", and the
    // text is always seven characters long.
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QChar(u'0'))
        .arg(green, 2, 16, QChar(u'0'))
        .arg(blue, 2, 16, QChar(u'0'))
        .toUpper();
}

QString ColorToHtml(ColorRef colour)
{
    // The masks keep each part within 0 to 255, so the range check above cannot reject it, and the
    // top byte is dropped.
    return ColorToHtml(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}
