#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <variant>

/// Why an operation failed: a whole sentence for the user, already translated, that names what
/// failed, and the path it concerns (empty when it concerns none).
struct Failure
{
    QString message;
    QString path;
};

/// The outcome of an operation that can fail in an expected way (I/O, parsing, user input): its
/// value on success, else a Failure. Result<> (Result<void>) carries no value. Discarding one is a
/// compile error, so no failure goes unseen.
///
///     Result<int> ReadCount(const QString& path);
///     if (const Result<int> count = ReadCount(path); !count)
///         ShowError(count.Message());
template <typename T = void>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {}
    Result(Failure failure)
        : m_state(std::in_place_index<1>, std::move(failure))
    {}
    /// A failure with `message` about `path`.
    static Result Fail(QString message, QString path = QString())
    {
        return Failure{std::move(message), std::move(path)};
    }

    bool Ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    /// The value; only on success.
    const T& Value() const&
    {
        Q_ASSERT(Ok());
        return std::get<0>(m_state);
    }
    T& Value() &
    {
        Q_ASSERT(Ok());
        return std::get<0>(m_state);
    }
    T&& Value() &&
    {
        Q_ASSERT(Ok());
        return std::get<0>(std::move(m_state));
    }
    /// The value, or `fallback` on failure.
    T ValueOr(T fallback) const { return Ok() ? std::get<0>(m_state) : std::move(fallback); }

    /// The failure's message; empty on success.
    QString Message() const { return Ok() ? QString() : std::get<1>(m_state).message; }
    /// The path the failure concerns; empty on success.
    QString Path() const { return Ok() ? QString() : std::get<1>(m_state).path; }
    /// The failure; only on failure.
    const Failure& Error() const
    {
        Q_ASSERT(!Ok());
        return std::get<1>(m_state);
    }

private:
    std::variant<T, Failure> m_state;
};

/// The outcome of an operation without a value: success, or a Failure.
template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure)
        : m_failure(std::move(failure))
    {}
    static Result Success() { return {}; }
    /// A failure with `message` about `path`.
    static Result Fail(QString message, QString path = QString())
    {
        return Failure{std::move(message), std::move(path)};
    }

    bool Ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return Ok(); }

    /// The failure's message; empty on success.
    QString Message() const { return m_failure ? m_failure->message : QString(); }
    /// The path the failure concerns; empty on success.
    QString Path() const { return m_failure ? m_failure->path : QString(); }
    /// The failure; only on failure.
    const Failure& Error() const
    {
        Q_ASSERT(m_failure.has_value());
        return *m_failure;
    }

private:
    std::optional<Failure> m_failure;
};
