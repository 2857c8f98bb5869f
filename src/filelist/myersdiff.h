#pragma once

#include <QString>

#include <chrono>
#include <vector>

/// What a run of characters is to the two names: in both, only in the new one, only in the old one.
enum class DiffOperation : unsigned char
{
    Equal = 0,
    Insert = 1,
    Delete = 2,
};

/// One run of the diff: a half-open range of UTF-16 code units inside one of the two texts that the
/// owning MyersDiff holds (Insert runs lie in the new text, Delete runs in the old one, Equal runs in
/// either). Valid exactly as long as that MyersDiff lives.
struct DiffSegment
{
    DiffOperation operation = DiffOperation::Equal;
    const char16_t* begin = nullptr;
    const char16_t* end = nullptr;
};

/// Character-level difference of a row's current and new name (Myers' algorithm with the bisection of
/// the middle snake). Computed once at construction and never changed; code units are compared one by
/// one, so a surrogate pair may be split. Neighbouring segments with the same operation are not merged.
///
/// A diff that runs longer than the time-out stops refining and reports the unfinished part as
/// "delete the old, insert the new", which is still a correct (if coarse) description of the change.
class MyersDiff
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{1000};

    MyersDiff(const QString& oldText, const QString& newText, std::chrono::milliseconds timeout = kDefaultTimeout);
    MyersDiff(const MyersDiff&) = delete;
    MyersDiff& operator=(const MyersDiff&) = delete;

    const std::vector<DiffSegment>& Segments() const { return m_segments; }
    int SegmentCount() const { return static_cast<int>(m_segments.size()); }
    DiffOperation Operation(int index) const { return m_segments[static_cast<size_t>(index)].operation; }
    int Length(int index) const;
    QString Text(int index) const;

    const QString& OldText() const { return m_old; }
    const QString& NewText() const { return m_new; }

private:
    using Clock = std::chrono::steady_clock;
    struct Range
    {
        const char16_t* data;
        qsizetype size;
        Range Left(qsizetype n) const { return {data, n}; }
        Range Mid(qsizetype from) const { return {data + from, size - from}; }
    };

    void Diff(Range a, Range b);
    void Compute(Range a, Range b);
    void Bisect(Range a, Range b);
    void Add(DiffOperation operation, Range range);

    const QString m_old;
    const QString m_new;
    Clock::time_point m_deadline;
    bool m_hasDeadline = false;
    std::vector<DiffSegment> m_segments;
};
