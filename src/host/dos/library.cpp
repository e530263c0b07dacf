// The few C library and libgcc functions that the compiler and the standard
// headers call. The host's libc and libgcc are 32-bit code and cannot be
// called from this 16-bit program. No <cstring> here: its C++ overloads of
// memchr are not what the linker looks for.

#include <cstddef>
#include <cstdint>

extern "C" {

// The library functions the compiler calls for copies and comparisons, by
// the 386's string instructions: one instruction for a whole run of bytes,
// where a loop takes four or five for each. The count is whole in ECX and
// EDI and ESI address with 32 bits (addr32), the program's data lying in
// the one segment ES = DS; the direction flag is clear, as compiled code
// keeps it.
void* memcpy(void* to, const void* from, std::size_t count) {
  void* t = to;
  asm volatile("addr32 rep movsb" : "+D"(t), "+S"(from), "+c"(count) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, std::size_t count) {
  if (to <= from) return memcpy(to, from, count);
  auto* t = static_cast<unsigned char*>(to);
  const auto* f = static_cast<const unsigned char*>(from);
  while (count != 0) {
    --count;
    t[count] = f[count];
  }
  return to;
}

void* memset(void* to, int value, std::size_t count) {
  void* t = to;
  asm volatile("addr32 rep stosb" : "+D"(t), "+c"(count) : "a"(value) : "memory");
  return to;
}

int memcmp(const void* a, const void* b, std::size_t count) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  // Bytes compare as unsigned, so 0x80 sorts above 0x7f; a count of 0 compares equal.
  for (; count != 0; --count, ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
  }
  return 0;
}

std::size_t strlen(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

// 64-bit arithmetic as libgcc names it, on 32-bit halves only.
std::uint64_t __udivmoddi4(std::uint64_t n, std::uint64_t d, std::uint64_t* remainder) {
  // When both values fit in 32 bits, one 32-bit division does it. Dividing the 64-bit values with
  // / here could call __udivdi3, which comes straight back to this function.
  if ((n >> 32) == 0 && (d >> 32) == 0 && d != 0) {
    const auto n32 = static_cast<std::uint32_t>(n), d32 = static_cast<std::uint32_t>(d);
    if (remainder != nullptr) *remainder = n32 % d32;
    return n32 / d32;
  }
  std::uint64_t quotient = 0, rest = 0;
  // Long division, one bit of n at a time from the top. A zero divisor skips it and gives quotient
  // 0 and remainder 0.
  if (d != 0) {
    for (int bit = 0; bit < 64; ++bit) {
      // rest never exceeds the bits of n brought down so far, at most 63 before the last step, so
      // this shift loses nothing.
      rest = (rest << 1) | (n >> 63);
      n <<= 1;
      quotient <<= 1;
      if (rest >= d) {
        rest -= d;
        quotient |= 1;
      }
    }
  }
  if (remainder != nullptr) *remainder = rest;
  return quotient;
}

std::uint64_t __udivdi3(std::uint64_t n, std::uint64_t d) {
  return __udivmoddi4(n, d, nullptr);
}

std::uint64_t __umoddi3(std::uint64_t n, std::uint64_t d) {
  std::uint64_t rest = 0;
  __udivmoddi4(n, d, &rest);
  return rest;
}

std::int64_t __divdi3(std::int64_t n, std::int64_t d) {
  // Divides magnitudes and then sets the sign, which rounds toward zero: -7 / 2 becomes 7 / 2 = 3,
  // then -3. Negating as unsigned keeps the most negative value well defined, its magnitude being
  // 2^63.
  const bool negative = (n < 0) != (d < 0);
  const std::uint64_t q = __udivdi3(n < 0 ? 0 - static_cast<std::uint64_t>(n) : n,
                                    d < 0 ? 0 - static_cast<std::uint64_t>(d) : d);
  return static_cast<std::int64_t>(negative ? 0 - q : q);
}

std::int64_t __moddi3(std::int64_t n, std::int64_t d) {
  // The remainder takes the sign of n alone: -7 by 3 and -7 by -3 both give -1.
  const std::uint64_t r = __umoddi3(n < 0 ? 0 - static_cast<std::uint64_t>(n) : n,
                                    d < 0 ? 0 - static_cast<std::uint64_t>(d) : d);
  return static_cast<std::int64_t>(n < 0 ? 0 - r : r);
}

int __popcountsi2(std::uint32_t x) {
  // Counts bits in pairs, then in fours, then in bytes; the multiplication adds the four byte
  // counts into the top byte. 0xff goes through 0xaa, 0x44 and 0x08 to 8.
  x = x - ((x >> 1) & 0x55555555U);
  x = (x & 0x33333333U) + ((x >> 2) & 0x33333333U);
  x = (x + (x >> 4)) & 0x0f0f0f0fU;
  return static_cast<int>((x * 0x01010101U) >> 24);
}

int __popcountdi2(std::uint64_t x) {
  return __popcountsi2(static_cast<std::uint32_t>(x)) +
         __popcountsi2(static_cast<std::uint32_t>(x >> 32));
}

// x must not be 0, for which __builtin_ctz has no defined result. With only bit 40 set, the low
// half is 0 and the high half gives 32 + 8.
int __ctzdi2(std::uint64_t x) {
  const auto low = static_cast<std::uint32_t>(x);
  if (low != 0) return __builtin_ctz(low);
  return 32 + __builtin_ctz(static_cast<std::uint32_t>(x >> 32));
}

int __clzdi2(std::uint64_t x) {
  const auto high = static_cast<std::uint32_t>(x >> 32);
  if (high != 0) return __builtin_clz(high);
  return 32 + __builtin_clz(static_cast<std::uint32_t>(x));
}

// Shifts by a count in a register, composed of 32-bit halves.
std::uint64_t __ashldi3(std::uint64_t x, int count) {
  auto low = static_cast<std::uint32_t>(x), high = static_cast<std::uint32_t>(x >> 32);
  // Counts run from 0 to 63. A count of 0 must skip both branches, since 32 - count would then
  // shift a 32-bit half by 32, which is undefined.
  if (count >= 32) {
    high = low << (count - 32);
    low = 0;
  } else if (count > 0) {
    high = (high << count) | (low >> (32 - count));
    low <<= count;
  }
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::uint64_t __lshrdi3(std::uint64_t x, int count) {
  auto low = static_cast<std::uint32_t>(x), high = static_cast<std::uint32_t>(x >> 32);
  if (count >= 32) {
    low = high >> (count - 32);
    high = 0;
  } else if (count > 0) {
    low = (low >> count) | (high << (32 - count));
    high >>= count;
  }
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::int64_t __ashrdi3(std::int64_t x, int count) {
  auto low = static_cast<std::uint32_t>(x);
  // The high half is signed so that its right shifts bring in copies of the sign bit; the low half
  // stays unsigned and takes its upper bits from the high one.
  auto high = static_cast<std::int32_t>(static_cast<std::uint64_t>(x) >> 32);
  if (count >= 32) {
    low = static_cast<std::uint32_t>(high >> (count - 32));
    high = high < 0 ? -1 : 0;
  } else if (count > 0) {
    low = (low >> count) | (static_cast<std::uint32_t>(high) << (32 - count));
    high >>= count;
  }
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | low);
}

// The first `value` in `count` bytes: the line ends the reader looks for.
void* memchr(const void* in, int value, std::size_t count) {
  if (count == 0) return nullptr;
  const void* p = in;
  bool found = false;
  asm("addr32 repne scasb" : "=@ccz"(found), "+D"(p), "+c"(count) : "a"(value) : "memory");
  return found ? static_cast<unsigned char*>(const_cast<void*>(p)) - 1 : nullptr;
}

}  // extern "C"
