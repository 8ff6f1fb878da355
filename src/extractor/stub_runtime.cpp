// Lighter stand-ins for three pieces of the C++ runtime, linked into the
// stub only: the stub travels inside every self-extractor, and the runtime's
// own versions drag in far more than they are worth to a GUI program.
//
// - The default terminate handler prints the exception's demangled type to
//   stderr, which a GUI program does not have; it costs the demangler and a
//   printf engine. Ending at once is what remains of it here.
// - The helpers the standard containers call to throw length_error,
//   logic_error or out_of_range build those classes from strings of the old
//   string ABI, pulling in a second copy of std::string. Every exception the
//   stub does not handle itself ends in the entry point's catch-all, which
//   shows the same report whatever the type, so std::bad_alloc serves.
// - MinGW's C99 printf engine (with its floating-point conversion) stands
//   behind every snprintf of C++ code. The stub formats only integers and
//   strings ("%02x", "%10d(0x%08x)"), which the system C runtime's printf
//   does the same; this keeps the C99 result (the full length, the text cut
//   at the buffer and always terminated).
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

extern "C" int __cdecl __mingw_vsnprintf(char* __restrict__ buffer, size_t size, const char* __restrict__ format,
                                         va_list args)
{
    va_list measuring;
    va_copy(measuring, args);
    const int needed = _vscprintf(format, measuring);
    va_end(measuring);
    if (size == 0) return needed;
    const int written = _vsnprintf(buffer, size - 1, format, args);
    const size_t end = written < 0 ? size - 1 : static_cast<size_t>(written);
    buffer[end < size ? end : size - 1] = '\0';
    return needed;
}

namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler()
{
    std::abort();
}
}  // namespace __gnu_cxx

namespace std {
[[noreturn]] void __throw_bad_alloc()
{
    throw std::bad_alloc();
}
[[noreturn]] void __throw_bad_array_new_length()
{
    throw std::bad_alloc();
}
[[noreturn]] void __throw_length_error(const char*)
{
    throw std::bad_alloc();
}
[[noreturn]] void __throw_logic_error(const char*)
{
    throw std::bad_alloc();
}
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...)
{
    throw std::bad_alloc();
}
}  // namespace std
