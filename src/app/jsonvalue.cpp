/*
 * Holds a JSON value as a tree whose arrays and objects own their children, and converts such
 * trees from and to text. Parsing runs through one parser object that walks the text with a single
 * position: each routine starts at that position, leaves it just past what it consumed, and hands
 * back null to abandon the whole parse. Writing goes the other way, recursing from a value into
 * its children and building the text as strings. Numbers and strings are written in a form that
 * the parser reads back to the same value, except that NaN and infinity become null.
 */
#include "app/jsonvalue.h"

#include "app/textfunctions.h"

#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

JsonValue::JsonValue(const QString& text)
    : m_kind(String)
    , m_string(text)
{}

// Needed beside the QString constructor: a char16_t pointer converts to bool by a built-in
// conversion, which overload resolution prefers to building a QString, so a u"..." literal would
// otherwise become the value true.
JsonValue::JsonValue(const char16_t* text)
    : JsonValue(QString::fromUtf16(text))
{}

JsonValue::JsonValue(bool flag)
    : m_kind(Bool)
    , m_bool(flag)
{}

JsonValue::JsonValue(double number)
    : m_kind(Number)
    , m_number(number)
{}

// Without this overload an int argument would be ambiguous between the bool and double
// constructors. A double holds a 32-bit int exactly.
JsonValue::JsonValue(int number)
    : JsonValue(double(number))
{}

JsonValue::JsonValue(ArrayList elements)
    : m_kind(Array)
    , m_array(std::move(elements))
{}

JsonValue::JsonValue(ObjectMap members)
    : m_kind(Object)
    , m_object(std::move(members))
{}

// Children are held by unique_ptr, so a copy has to clone the whole tree, recursing once per
// nesting level. Null child pointers are kept as null.
JsonValue::JsonValue(const JsonValue& other)
    : m_kind(other.m_kind)
    , m_string(other.m_string)
    , m_bool(other.m_bool)
    , m_number(other.m_number)
{
    for (const auto& element : other.m_array)
        m_array.push_back(element ? std::make_unique<JsonValue>(*element) : nullptr);
    for (const auto& [name, member] : other.m_object)
        m_object.emplace(name, member ? std::make_unique<JsonValue>(*member) : nullptr);
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    if (this != &other) {
        // The copy is finished before anything here is released. That keeps `value = *value.At(0)`
        // working, where the source lives inside the tree being replaced, and leaves this value as
        // it was if copying throws. The next line needs the class's move assignment; if it were
        // missing, the call would resolve to this operator again and recurse without end.
        JsonValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::size_t JsonValue::Size() const
{
    if (m_kind == Array)
        return m_array.size();
    if (m_kind == Object)
        return m_object.size();
    return 0;
}

bool JsonValue::HasIndex(std::size_t index) const
{
    return m_kind == Array && index < m_array.size();
}

// The pointer still belongs to this array. Null can mean a wrong kind, an index out of range or an
// element stored as a null pointer; HasIndex tells the last case from the others.
const JsonValue* JsonValue::At(std::size_t index) const
{
    return HasIndex(index) ? m_array[index].get() : nullptr;
}

bool JsonValue::HasKey(const QString& name) const
{
    return m_kind == Object && m_object.count(name) > 0;
}

// As with At, the member stays owned by this object, and null covers both a missing name and a
// member stored as a null pointer; HasKey separates the two.
const JsonValue* JsonValue::Get(const QString& name) const
{
    if (m_kind != Object)
        return nullptr;
    const auto it = m_object.find(name);
    return it == m_object.end() ? nullptr : it->second.get();
}

// Names come in the map's own iteration order, which is also the order WriteText puts them out; it
// need not be the order in the parsed text.
QStringList JsonValue::Keys() const
{
    QStringList keys;
    if (m_kind == Object) {
        for (const auto& member : m_object)
            keys.append(member.first);
    }
    return keys;
}

namespace
{

QString WriteString(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"':
        case u'\\':
        case u'/':
            out += u'\\';
            out += ch;
            break;
        case 0x08:
            out += u"\\b";
            break;
        case 0x09:
            out += u"\\t";
            break;
        case 0x0A:
            out += u"\\n";
            break;
        case 0x0C:
            out += u"\\f";
            break;
        case 0x0D:
            out += u"\\r";
            break;
        default:
            if (c >= 0x20 && c <= 0x7E) {
                out += ch;
            } else {
                out += u"\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += QLatin1Char(hex[(c >> shift) & 15]);
            }
        }
    }
    out += u'"';
    return out;
}

QString WriteNumber(double number)
{
    // JSON has no form for these values, so they read back as a null and no longer as a number.
    if (std::isnan(number) || std::isinf(number))
        return QStringLiteral("null");
    // The shortest text that reads back as the same double, in the classic locale whatever the
    // process locale is: 1e+20, 0.5, 0.3, -0.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    // to_chars adds no terminating zero, so the length must come from the end pointer it returns.
    // The longest shortest-form double takes 24 characters, well within the buffer.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

/// Recursive-descent parser over one text; every routine returns null on failure, and the
/// values built so far are freed by their owning pointers.
class JsonParser
{
public:
    // Keeps a reference to the text, not a copy, so the string must outlive the parser.
    explicit JsonParser(const QString& text)
        : m_text(text)
    {}

    std::unique_ptr<JsonValue> ParseDocument()
    {
        SkipBlanks();
        if (AtEnd())
            return nullptr;
        auto value = ParseValue(0);
        if (!value)
            return nullptr;
        SkipBlanks();
        // Anything but blanks after the first value makes the document invalid: "1 2" gives null,
        // not 1.
        return AtEnd() ? std::move(value) : nullptr;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Does no range check; callers test AtEnd() or Left() first.
    char16_t Peek() const { return m_text[m_pos].unicode(); }
    qsizetype Left() const { return m_text.size() - m_pos; }

    void SkipBlanks()
    {
        while (!AtEnd() && (Peek() == u' ' || Peek() == u'\t' || Peek() == u'\r' || Peek() == u'\n'))
            ++m_pos;
    }

    // ASCII case only: Unicode folding would let look-alikes such as U+017F pass for "s".
    bool WordFollows(const char* word) const
    {
        qsizetype i = 0;
        for (; word[i] != 0; ++i) {
            if (m_pos + i >= m_text.size())
                return false;
            char16_t c = m_text[m_pos + i].unicode();
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + (u'a' - u'A'));
            if (c != char16_t(word[i]))
                return false;
        }
        return true;
    }

    // Must not be called at the end of the text, since it peeks at once. `depth` is the number of
    // containers already open around this value.
    std::unique_ptr<JsonValue> ParseValue(int depth)
    {
        const char16_t c = Peek();
        if (c == u'"') {
            QString text;
            ++m_pos;
            if (!ParseStringBody(text))
                return nullptr;
            return std::make_unique<JsonValue>(text);
        }
        if (WordFollows("true")) {
            m_pos += 4;
            return std::make_unique<JsonValue>(true);
        }
        if (WordFollows("false")) {
            m_pos += 5;
            return std::make_unique<JsonValue>(false);
        }
        if (WordFollows("null")) {
            m_pos += 4;
            // A JSON null is a real value object, because a null pointer here means a failed
            // parse.
            return std::make_unique<JsonValue>();
        }
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return ParseNumber();
        if (c == u'[' || c == u'{') {
            // Bounds the recursion, so deeply nested input fails cleanly instead of exhausting the
            // stack. With the document at depth 0, kJsonMaxDepth nested containers are accepted
            // and one more is refused.
            if (depth >= kJsonMaxDepth)
                return nullptr;
            ++m_pos;
            return c == u'[' ? ParseArray(depth + 1) : ParseObject(depth + 1);
        }
        return nullptr;
    }

    // Starts just after the opening quote and consumes the closing one. Serves both string values
    // and member names; on failure `out` may hold part of the text.
    bool ParseStringBody(QString& out)
    {
        for (;;) {
            if (AtEnd())
                return false;
            const char16_t c = Peek();
            ++m_pos;
            if (c == u'"')
                return true;
            if (c == u'\\') {
                if (AtEnd())
                    return false;
                const char16_t e = Peek();
                ++m_pos;
                switch (e) {
                case u'"':
                case u'\\':
                case u'/':
                    out += QChar(e);
                    break;
                case u'b':
                    out += QChar(0x08);
                    break;
                case u'f':
                    out += QChar(0x0C);
                    break;
                case u'n':
                    out += QChar(0x0A);
                    break;
                case u'r':
                    out += QChar(0x0D);
                    break;
                case u't':
                    out += QChar(0x09);
                    break;
                case u'u': {
                    if (Left() < 4)
                        return false;
                    int unit = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int digit = HexDigitValue(Peek());
                        if (digit < 0)
                            return false;
                        // Builds the code unit digit by digit: for 0041 it goes 0, 0, 4, then 4 *
                        // 16 + 1 = 65, the letter A. A surrogate is stored as it stands, without
                        // checking for its partner.
                        unit = unit * 16 + digit;
                        ++m_pos;
                    }
                    out += QChar(char16_t(unit));
                    break;
                }
                default:
                    return false;
                }
                continue;
            }
            // Raw control characters must be escaped in a string; a literal tab is the one
            // exception let through.
            if (c < 0x20 && c != u'\t')
                return false;
            out += QChar(c);
        }
    }

    bool DigitFollows() const { return !AtEnd() && Peek() >= u'0' && Peek() <= u'9'; }

    std::unique_ptr<JsonValue> ParseNumber()
    {
        // The grammar is checked here; the value comes from a correctly rounded conversion of the
        // whole text, so that every number written by WriteNumber reads back as the same double.
        const qsizetype begin = m_pos;
        if (Peek() == u'-')
            ++m_pos;
        if (!DigitFollows())
            return nullptr;
        // A leading zero stands alone: in "012" the number ends after the 0, and the caller then
        // fails on the "1".
        if (Peek() == u'0') {
            ++m_pos;
        } else {
            while (DigitFollows())
                ++m_pos;
        }
        if (!AtEnd() && Peek() == u'.') {
            ++m_pos;
            if (!DigitFollows())
                return nullptr;
            while (DigitFollows())
                ++m_pos;
        }
        bool negativeExponent = false;
        if (!AtEnd() && (Peek() == u'e' || Peek() == u'E')) {
            ++m_pos;
            if (!AtEnd() && (Peek() == u'+' || Peek() == u'-')) {
                negativeExponent = Peek() == u'-';
                ++m_pos;
            }
            if (!DigitFollows())
                return nullptr;
            while (DigitFollows())
                ++m_pos;
        }
        std::string text;
        text.reserve(static_cast<std::size_t>(m_pos - begin));
        // The narrowing loses nothing, as the checks above let through only ASCII digits, signs,
        // the point and the exponent letter.
        for (qsizetype i = begin; i < m_pos; ++i)
            text += static_cast<char>(m_text[i].unicode());
        const bool negative = text.front() == '-';
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range) {
            // Beyond the range of a double: infinite, or zero (with its sign) below the smallest value.
            value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
            if (negative)
                value = -value;
        } else if (error != std::errc() || end != text.data() + text.size()) {
            return nullptr;
        }
        return std::make_unique<JsonValue>(value);
    }

    std::unique_ptr<JsonValue> ParseArray(int depth)
    {
        JsonValue::ArrayList elements;
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                return nullptr;
            // A closing bracket is accepted here only before the first element. After a comma the
            // list is no longer empty, so in "[1,]" the bracket goes to ParseValue, which refuses
            // it.
            if (elements.empty() && Peek() == u']') {
                ++m_pos;
                break;
            }
            auto element = ParseValue(depth);
            if (!element)
                return nullptr;
            elements.push_back(std::move(element));
            SkipBlanks();
            if (AtEnd())
                return nullptr;
            const char16_t c = Peek();
            ++m_pos;
            if (c == u']')
                break;
            if (c != u',')
                return nullptr;
        }
        return std::make_unique<JsonValue>(std::move(elements));
    }

    std::unique_ptr<JsonValue> ParseObject(int depth)
    {
        JsonValue::ObjectMap members;
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                return nullptr;
            // The same rule as for arrays: in {"a":1,} the brace after the comma fails the quote
            // test below.
            if (members.empty() && Peek() == u'}') {
                ++m_pos;
                break;
            }
            if (Peek() != u'"')
                return nullptr;
            ++m_pos;
            QString name;
            if (!ParseStringBody(name))
                return nullptr;
            SkipBlanks();
            if (AtEnd() || Peek() != u':')
                return nullptr;
            ++m_pos;
            SkipBlanks();
            if (AtEnd())
                return nullptr;
            auto value = ParseValue(depth);
            if (!value)
                return nullptr;
            // A repeated name replaces the earlier member, so {"a":1,"a":2} yields 2 for "a".
            members[name] = std::move(value);
            SkipBlanks();
            if (AtEnd())
                return nullptr;
            const char16_t c = Peek();
            ++m_pos;
            if (c == u'}')
                break;
            if (c != u',')
                return nullptr;
        }
        return std::make_unique<JsonValue>(std::move(members));
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

// A depth of 0 writes compact text at every level. A positive depth is the nesting level, starting
// at 1, and puts the content of each container on a new line indented by two blanks per level;
// elements still follow their commas directly. At depth 1, [1,[2]] opens with a line break and two
// blanks, the inner array's 2 is indented by four, its bracket by two, and the last bracket by
// none.
QString JsonValue::WriteText(int depth) const
{
    switch (m_kind) {
    case Null:
        return QStringLiteral("null");
    case Bool:
        return m_bool ? QStringLiteral("true") : QStringLiteral("false");
    case Number:
        return WriteNumber(m_number);
    case String:
        return WriteString(m_string);
    case Array:
    case Object:
        break;
    }
    const bool isArray = m_kind == Array;
    // Zero has to stay zero here, or the children of a compact container would switch to indented
    // output.
    const int inner = depth > 0 ? depth + 1 : 0;
    QString out(isArray ? u'[' : u'{');
    if (depth > 0)
        out += u'\n' + QString(2 * depth, u' ');
    bool first = true;
    const auto writeElement = [&](const JsonValue* value) {
        out += value ? value->WriteText(inner) : QStringLiteral("null");
    };
    if (isArray) {
        for (const auto& element : m_array) {
            if (!first)
                out += u',';
            first = false;
            writeElement(element.get());
        }
    } else {
        for (const auto& [name, member] : m_object) {
            if (!first)
                out += u',';
            first = false;
            out += WriteString(name);
            out += u':';
            writeElement(member.get());
        }
    }
    if (depth > 0)
        out += u'\n' + QString(2 * (depth - 1), u' ');
    out += isArray ? u']' : u'}';
    return out;
}

std::unique_ptr<JsonValue> ParseJson(const QString& text)
{
    return JsonParser(text).ParseDocument();
}

// Decodes the bytes in the system's locale encoding first. Bytes invalid in that encoding give
// null, so text with replacement characters is not parsed as if it were the input.
std::unique_ptr<JsonValue> ParseJsonNarrow(const std::string& text)
{
    QStringDecoder decoder(QStringDecoder::System);
    const QString wide = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    if (decoder.hasError())
        return nullptr;
    return ParseJson(wide);
}

// A null pointer gives a null string, which differs from the text "null" written for a JSON null
// value.
QString WriteJson(const JsonValue* value)
{
    return value ? value->WriteText(0) : QString();
}
