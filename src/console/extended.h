// Extended: the 80-bit floating-point format (64-bit significand, 15-bit
// exponent) in software, with the few operations number entry needs. Round
// to nearest, ties to even, the same on every processor; long double is not
// used because its width differs from one machine to the next.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <span>

namespace zb::console {

// A non-negative Extended value: significand x 2^(exponent - 63). A non-zero
// value is normalised (bit 63 of the significand set, as the 80-bit format's
// explicit integer bit); zero has significand 0 and exponent 0. Number entry
// forms magnitudes only and gives the Double its sign afterwards, so there is
// no sign here.
//
// Range: the 15-bit exponent holds normal values with exponents minExponent
// to maxExponent. Number entry stays far inside: M has 18 digits (10^17 <= M
// < 10^18 < 2^60), the power of ten is limited to -346..314, and each factor
// moves the value the same way towards its final one, so every intermediate
// lies between 10^17 x 10^-346 (above 2^-1094) and 10^18 x 10^314 (below
// 2^1104). Denormal and infinite Extended values therefore never arise and
// multiply has no path for them; it checks the bounds in debug builds.
class Extended {
 public:
  static constexpr int minExponent = -16382;
  static constexpr int maxExponent = 16383;

  constexpr Extended() = default;
  // Precondition: significand normalised (or zero with exponent 0).
  constexpr Extended(std::uint64_t significand, int exponent)
      : significand_(significand), exponent_(exponent) {}

  // Any 64-bit integer is exact in Extended.
  static constexpr Extended fromInteger(std::uint64_t value) {
    if (value == 0) return {};
    const int shift = std::countl_zero(value);
    return {value << shift, 63 - shift};
  }

  constexpr std::uint64_t significand() const { return significand_; }
  constexpr int exponent() const { return exponent_; }
  constexpr bool isZero() const { return significand_ == 0; }

  friend constexpr bool operator==(Extended, Extended) = default;
  friend constexpr std::strong_ordering operator<=>(Extended a, Extended b) {
    if (a.isZero() || b.isZero()) return a.significand_ <=> b.significand_;
    if (a.exponent_ != b.exponent_) return a.exponent_ <=> b.exponent_;
    return a.significand_ <=> b.significand_;
  }

 private:
  std::uint64_t significand_ = 0;
  int exponent_ = 0;
};

// The exact product rounded to Extended (nearest, ties to even).
Extended multiply(Extended a, Extended b);

// (2 - 2^-53) x 2^1023: the smallest value that rounds beyond the largest
// Double. Exact in Extended (54 significant bits).
inline constexpr Extended doubleOverflowThreshold{0xFFFFFFFFFFFFFC00u, 1023};

// The value rounded to the nearest Double (ties to even); below the normal
// range gradually to subnormal values or 0. Precondition: value below
// doubleOverflowThreshold.
double roundToDouble(Extended value);

// A power-of-ten factor: the Extended nearest to 10^power (ties to even).
struct PowerOfTenFactor {
  int power;
  Extended value;
};

// The factor tables, the factor for octal digit j at position k (10^(j*8^k)
// or 10^(-j*8^k)) at index k * 7 + j - 1: 10^1..10^7, 10^8..10^56,
// 10^64..10^256 and 10^-1..10^-7, 10^-8..10^-56, 10^-64..10^-320. A positive
// power is at most 314, whose highest octal digit is 4: no 10^320.
std::span<const PowerOfTenFactor> positivePowerOfTenFactors();
std::span<const PowerOfTenFactor> negativePowerOfTenFactors();

// value x 10^power in the 80-bit format's way: one rounded product per
// non-zero octal digit j of |power|, lowest first, with the factor
// 10^(+-j*8^k). Precondition: power in -346..314 (three octal digits, the
// highest at most 5).
Extended scaleByPowerOfTen(Extended value, int power);

}  // namespace zb::console
