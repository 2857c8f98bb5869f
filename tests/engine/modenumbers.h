#pragma once

// Numbered modes of the criteria are enumerations whose values are the stored numbers; tests set
// and read them by those numbers.

/// Sets a numbered mode (or plain int) to the value stored as `value`.
template <typename T>
void SetMode(T& member, int value)
{
    member = static_cast<T>(value);
}

/// The stored number of a numbered mode (or plain int).
template <typename T>
int ModeNumber(T member)
{
    return static_cast<int>(member);
}
