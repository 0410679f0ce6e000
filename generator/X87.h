#pragma once

// The x87 pieces that the task code and the generator are defined with: a
// guard that fixes the control word for a stretch of extended arithmetic, and
// the FSIN and FCOS instructions themselves. A library sine or cosine would
// not do: the variants depend on the processor's own argument reduction and
// rounding, bit for bit.

#if !defined(__i386__) && !defined(__x86_64__)
#error \
    "generator/X87.h is for processors with the x87 unit (x86 and x86-64); elsewhere the build uses the portable generator, which includes none of it."
#endif

#include <cstdint>

namespace X87 {

// 64-bit significand, rounding to nearest, all exceptions masked.
inline constexpr std::uint16_t kExtendedNearest = 0x037F;

inline std::uint16_t ControlWord() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline void SetControlWord(std::uint16_t word) {
  // The memory clobber keeps every store of the guarded code (the new state
  // above all, whose rounding follows the control word) on its side.
  asm volatile("fldcw %0" : : "m"(word) : "memory");
}

// Sets 64-bit precision and rounding to nearest for its lifetime and gives
// the caller's control word back afterwards, so that neither a caller nor a
// library that changed the word (some do, to 53 bits) can change a sheet,
// and the generator changes nothing for them.
class TControlWordGuard {
 public:
  TControlWordGuard() : Saved(ControlWord()) { SetControlWord(kExtendedNearest); }
  ~TControlWordGuard() { SetControlWord(Saved); }
  TControlWordGuard(const TControlWordGuard&) = delete;
  TControlWordGuard& operator=(const TControlWordGuard&) = delete;

 private:
  std::uint16_t Saved;
};

// Makes the value exist before the next volatile asm (the guard's restore),
// so that its last operations cannot drift out of the guarded stretch.
template <class T>
inline void Settle(T& value) {
  asm volatile("" : "+m"(value));
}

// C2 of the status word: FSIN or FCOS left an argument of magnitude 2^63 or
// more untouched.
inline constexpr std::uint16_t kOutOfRange = 0x0400;

// FSIN on the extended value; 0 when the processor refuses the argument.
// Volatile, so that each one written is executed and none moves before the
// guard sets the control word.
inline long double Sin(long double x) {
  std::uint16_t status;
  asm volatile("fsin\n\tfnstsw %1" : "+t"(x), "=a"(status));
  return (status & kOutOfRange) ? 0.0L : x;
}

// FCOS on the extended value; 0 when the processor refuses the argument.
inline long double Cos(long double x) {
  std::uint16_t status;
  asm volatile("fcos\n\tfnstsw %1" : "+t"(x), "=a"(status));
  return (status & kOutOfRange) ? 0.0L : x;
}

// FSINCOS on the extended value: the sine and the cosine with one
// instruction; both 0 when the processor refuses the argument (it then
// leaves the argument alone and pushes nothing, so the asm pushes the zeros).
inline void SinCos(long double x, long double& sine, long double& cosine) {
  asm volatile(
      "fsincos\n\t"
      "fnstsw %%ax\n\t"
      "testb $4, %%ah\n\t"  // C2
      "jz 1f\n\t"
      "fstp %%st(0)\n\t"
      "fldz\n\t"
      "fldz\n"
      "1:"
      : "=t"(cosine), "=u"(sine)
      : "0"(x)
      : "ax", "cc");
}

// Truncation toward zero of a value from 0 to 2^62 without touching the
// control word: FISTP rounds to nearest (the mode the guard holds), and a
// result above the value steps back by one. The compiler's own conversion
// switches the control word to chopping and back around every FISTP, which
// costs more than the step it ends.
inline std::int64_t TruncateNonNegative(long double x) {
  std::int64_t rounded;
  asm("fistpll %0" : "=m"(rounded) : "t"(x) : "st");
  return static_cast<long double>(rounded) > x ? rounded - 1 : rounded;
}

}  // namespace X87
