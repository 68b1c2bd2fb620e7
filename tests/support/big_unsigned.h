// Unsigned integers up to 2560 bits, for exact checks of the floating-point
// work (the widest value met is a Double-range number lined up against
// another across the whole exponent range). Plain schoolbook arithmetic on
// 32-bit limbs held in place, so the sanitizer builds spend no time in the
// allocator.
#pragma once

#include <array>
#include <compare>
#include <cstdint>

namespace zb::testing {

class BigUnsigned {
 public:
  BigUnsigned() = default;
  BigUnsigned(std::uint64_t value);  // NOLINT: implicit, like the built-in integers

  static BigUnsigned powerOfTen(unsigned exponent);
  static BigUnsigned powerOfTwo(unsigned exponent);

  bool isZero() const { return size_ == 0; }
  unsigned bitLength() const;
  bool bit(unsigned index) const;
  // Precondition: bitLength() <= 64.
  std::uint64_t toUint64() const;

  friend BigUnsigned operator+(const BigUnsigned& a, const BigUnsigned& b);
  // Precondition: a >= b.
  friend BigUnsigned operator-(const BigUnsigned& a, const BigUnsigned& b);
  friend BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b);
  friend BigUnsigned operator<<(const BigUnsigned& a, unsigned shift);
  friend BigUnsigned operator>>(const BigUnsigned& a, unsigned shift);

  struct DivisionResult;
  // Precondition: divisor not zero.
  static DivisionResult divide(const BigUnsigned& dividend, const BigUnsigned& divisor);

  friend bool operator==(const BigUnsigned& a, const BigUnsigned& b);
  friend std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b);

 private:
  static constexpr std::size_t capacity = 80;
  // The division's shortcut: most divisors met are powers of two.
  bool isPowerOfTwo() const;
  void trim();
  void resize(std::size_t size);
  std::array<std::uint32_t, capacity> limbs_{};  // least significant first
  std::size_t size_ = 0;                         // no zero limb on top
};

struct BigUnsigned::DivisionResult {
  BigUnsigned quotient;
  BigUnsigned remainder;
};

}  // namespace zb::testing
