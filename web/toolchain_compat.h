// Given to every file of the browser build, before anything else, to even out what its toolchain
// lacks or adds:
// - the C library's <limits.h> defines a PAGE_SIZE macro, which would clobber our own constants of that
//   name: it is read once here and the macro dropped;
// - its C++ library (libc++ 14) lacks std::to_chars and std::from_chars for floating point: they are
//   declared here as the standard does, and toolchain_compat.cpp implements them on the C library
//   (shortest round-trip text, "C" number format).
#pragma once

#include <limits.h>
#undef PAGE_SIZE

#ifdef __cplusplus
#include <charconv>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std {
to_chars_result to_chars(char* first, char* last, double value);
to_chars_result to_chars(char* first, char* last, float value);
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format = chars_format::general);
from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format format = chars_format::general);
}  // namespace std
#endif
#endif
