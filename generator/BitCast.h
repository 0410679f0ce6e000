#pragma once

// std::bit_cast for every standard library the core is built with: the
// compiler's builtin it is made of, since emscripten's libc++ 13 lacks the
// library function itself.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast keeps every bit");
  return __builtin_bit_cast(To, from);
}
