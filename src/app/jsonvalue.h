#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

/// A JSON value (null, string, bool, number, array or object) over UTF-16 text. A value owns its
/// whole subtree. Object members are ordered by name (UTF-16 code units; a name sorts before a
/// longer one that begins with it), so writing an object gives its members in that order.
/// Values are not shared between threads.
class JsonValue
{
public:
    enum Kind
    {
        Null = 0,
        String = 1,
        Bool = 2,
        Number = 3,
        Array = 4,
        Object = 5,
    };
    using ArrayList = std::vector<std::unique_ptr<JsonValue>>;
    using ObjectMap = std::map<QString, std::unique_ptr<JsonValue>>;

    JsonValue() = default;
    explicit JsonValue(const QString& text);
    explicit JsonValue(const char16_t* text);
    // A narrow literal would otherwise silently become a bool.
    explicit JsonValue(const char* text) = delete;
    explicit JsonValue(bool flag);
    explicit JsonValue(double number);
    explicit JsonValue(int number);
    /// Takes over the elements.
    explicit JsonValue(ArrayList elements);
    /// Takes over the members.
    explicit JsonValue(ObjectMap members);
    /// Deep copy.
    JsonValue(const JsonValue& other);
    JsonValue& operator=(const JsonValue& other);
    JsonValue(JsonValue&&) noexcept = default;
    JsonValue& operator=(JsonValue&&) noexcept = default;
    virtual ~JsonValue() = default;

    Kind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == Null; }
    bool IsString() const { return m_kind == String; }
    bool IsBool() const { return m_kind == Bool; }
    bool IsNumber() const { return m_kind == Number; }
    bool IsArray() const { return m_kind == Array; }
    bool IsObject() const { return m_kind == Object; }

    /// The payload of a value of that kind; an empty text, false, 0 or an empty list otherwise.
    const QString& AsString() const { return m_string; }
    bool AsBool() const { return m_bool; }
    double AsNumber() const { return m_number; }
    const ArrayList& AsArray() const { return m_array; }
    const ObjectMap& AsObject() const { return m_object; }

    /// Elements of an array, members of an object, 0 for other kinds.
    std::size_t Size() const;
    /// True for an array with more than `index` elements.
    bool HasIndex(std::size_t index) const;
    /// The element at `index` of an array; null when out of range or not an array.
    const JsonValue* At(std::size_t index) const;
    /// True for an object with a member `name`.
    bool HasKey(const QString& name) const;
    /// The value of member `name`; null when there is none or this is not an object.
    const JsonValue* Get(const QString& name) const;
    /// An object's member names in member order; empty for other kinds.
    QStringList Keys() const;

    /// The value as JSON text. Depth 0 writes everything on one line; a depth above 0 puts a line
    /// break and 2 x depth blanks after each opening bracket.
    QString WriteText(int depth = 0) const;

private:
    Kind m_kind = Null;
    QString m_string;
    bool m_bool = false;
    double m_number = 0;
    ArrayList m_array;
    ObjectMap m_object;
};

/// Parses one JSON value surrounded by optional blanks (space, tab, CR, LF). Returns null on any
/// syntax error, on trailing text, on empty input and on nesting deeper than kJsonMaxDepth.
/// "true", "false" and "null" are recognised in any ASCII case.
std::unique_ptr<JsonValue> ParseJson(const QString& text);

/// Decodes `text` from the system's character set and parses it; null when the bytes are not valid
/// in that character set or the text is not JSON.
std::unique_ptr<JsonValue> ParseJsonNarrow(const std::string& text);

/// The value's text at depth 0; an empty text for null.
QString WriteJson(const JsonValue* value);

/// Arrays and objects nested deeper than this are refused, so hostile input cannot exhaust the stack.
inline constexpr int kJsonMaxDepth = 512;
