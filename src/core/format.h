// The program's own printf-style formatter, with what its texts use: the
// conversions d i u x X c s %, the flags '0' and '-', a field width, and the
// length modifiers l, ll and z. Anything else is copied as it stands.
#pragma once

#include <cstdarg>
#include <cstddef>

// Like vsnprintf: writes at most capacity - 1 characters and a terminating
// zero (nothing when capacity is 0) and returns the full length the text
// would have. The list form takes the arguments as a va_list.
size_t formatIntoFromList(char* buffer, size_t capacity, const char* format, va_list args);
size_t formatInto(char* buffer, size_t capacity, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
