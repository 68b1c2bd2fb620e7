/*
 * Does schoolbook arithmetic on 32-bit limbs, lowest first, with 64-bit intermediates that hold
 * the carries. Most operators size the result for the worst case with resize, fill it limb by
 * limb, then trim the zero limbs off the top. The comparisons, bitLength and isPowerOfTwo depend
 * on that trimmed form, in which zero has no limbs at all. Division is built from the shifts, the
 * comparison and the subtraction.
 */
#include "support/big_unsigned.h"

#include <algorithm>
#include <cassert>

namespace zb::testing {

BigUnsigned::BigUnsigned(std::uint64_t value) {
  while (value != 0) {
    // At most two limbs are written; a value of 0 writes none, which is the form isZero expects.
    limbs_[size_++] = static_cast<std::uint32_t>(value);
    value >>= 32;
  }
}

BigUnsigned BigUnsigned::powerOfTen(unsigned exponent) {
  BigUnsigned result = 1;
  const BigUnsigned ten = 10;
  for (unsigned i = 0; i < exponent; ++i) result = result * ten;
  return result;
}

BigUnsigned BigUnsigned::powerOfTwo(unsigned exponent) { return BigUnsigned(1) << exponent; }

void BigUnsigned::resize(std::size_t size) {
  assert(size <= capacity);
  // Clears the limbs between the old and the new size, whichever is larger, so limbs above size_
  // stay zero and a grown number starts with zeros there. The shift's |= and the product's running
  // sums rely on this.
  std::fill(limbs_.begin() + static_cast<std::ptrdiff_t>(std::min(size, size_)),
            limbs_.begin() + static_cast<std::ptrdiff_t>(std::max(size, size_)), 0u);
  size_ = size;
}

void BigUnsigned::trim() {
  while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
}

unsigned BigUnsigned::bitLength() const {
  if (size_ == 0) return 0;
  // Each limb below the top counts in full, and the loop adds the used bits of the top one: 2^32 +
  // 5 has limbs 5 and 1, so 32 + 1 = 33.
  unsigned bits = static_cast<unsigned>(size_ - 1) * 32;
  for (std::uint32_t top = limbs_[size_ - 1]; top != 0; top >>= 1) ++bits;
  return bits;
}

bool BigUnsigned::bit(unsigned index) const {
  const std::size_t limb = index / 32;
  return limb < size_ && ((limbs_[limb] >> (index % 32)) & 1u) != 0;
}

bool BigUnsigned::isPowerOfTwo() const {
  if (size_ == 0) return false;
  for (std::size_t i = 0; i + 1 < size_; ++i) {
    if (limbs_[i] != 0) return false;
  }
  // Clearing the lowest set bit of the top limb leaves 0 only if it was the sole one; the limbs
  // below are known to be 0 here.
  return (limbs_[size_ - 1] & (limbs_[size_ - 1] - 1)) == 0;
}

std::uint64_t BigUnsigned::toUint64() const {
  assert(bitLength() <= 64);
  std::uint64_t value = 0;
  for (std::size_t i = size_; i-- > 0;) value = (value << 32) | limbs_[i];
  return value;
}

BigUnsigned operator+(const BigUnsigned& a, const BigUnsigned& b) {
  BigUnsigned sum;
  const std::size_t size = std::max(a.size_, b.size_);
  // The extra limb takes the last carry: 0xFFFFFFFF + 1 leaves 0 in limb 0 and 1 in limb 1.
  sum.resize(size + 1);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < size; ++i) {
    carry += (i < a.size_ ? a.limbs_[i] : 0u);
    carry += (i < b.size_ ? b.limbs_[i] : 0u);
    sum.limbs_[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  sum.limbs_[size] = static_cast<std::uint32_t>(carry);
  sum.trim();
  return sum;
}

BigUnsigned operator-(const BigUnsigned& a, const BigUnsigned& b) {
  assert(a >= b);
  BigUnsigned difference = a;
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < difference.size_; ++i) {
    // Signed 64-bit, so a limb that falls below zero shows as negative. For 2^32 - 1 the low limb
    // gives -1, becomes 0xFFFFFFFF and borrows 1, which turns the upper limb into 0 for trim to
    // drop.
    std::int64_t limb =
        static_cast<std::int64_t>(difference.limbs_[i]) - borrow - (i < b.size_ ? b.limbs_[i] : 0);
    borrow = limb < 0 ? 1 : 0;
    if (limb < 0) limb += std::int64_t{1} << 32;
    difference.limbs_[i] = static_cast<std::uint32_t>(limb);
  }
  difference.trim();
  return difference;
}

BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b) {
  if (a.isZero() || b.isZero()) return {};
  BigUnsigned product;
  product.resize(a.size_ + b.size_);
  for (std::size_t i = 0; i < a.size_; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size_; ++j) {
      // Cannot overflow: the largest product plus the old limb plus the carry is exactly 2^64 - 1.
      carry += static_cast<std::uint64_t>(a.limbs_[i]) * b.limbs_[j] + product.limbs_[i + j];
      product.limbs_[i + j] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    // No earlier row has reached this limb, so the carry is stored rather than added.
    product.limbs_[i + b.size_] = static_cast<std::uint32_t>(carry);
  }
  product.trim();
  return product;
}

BigUnsigned operator<<(const BigUnsigned& a, unsigned shift) {
  if (a.isZero()) return {};
  BigUnsigned result;
  const std::size_t limbShift = shift / 32;
  const unsigned bitShift = shift % 32;
  result.resize(a.size_ + limbShift + (bitShift != 0 ? 1 : 0));
  for (std::size_t i = 0; i < a.size_; ++i) {
    const std::uint64_t moved = static_cast<std::uint64_t>(a.limbs_[i]) << bitShift;
    result.limbs_[i + limbShift] |= static_cast<std::uint32_t>(moved);
    // With a whole-limb shift no spare limb was reserved, so this write would go past the result's
    // size for the top limb.
    if (bitShift != 0) result.limbs_[i + limbShift + 1] |= static_cast<std::uint32_t>(moved >> 32);
  }
  result.trim();
  return result;
}

BigUnsigned operator>>(const BigUnsigned& a, unsigned shift) {
  const std::size_t limbShift = shift / 32;
  if (limbShift >= a.size_) return {};
  const unsigned bitShift = shift % 32;
  BigUnsigned result;
  result.resize(a.size_ - limbShift);
  for (std::size_t i = 0; i < result.size_; ++i) {
    // Two neighbouring limbs form a 64-bit window, so the bits shifted out of the upper one land
    // in the lower one's top.
    std::uint64_t window = a.limbs_[i + limbShift];
    if (i + limbShift + 1 < a.size_) {
      window |= static_cast<std::uint64_t>(a.limbs_[i + limbShift + 1]) << 32;
    }
    result.limbs_[i] = static_cast<std::uint32_t>(window >> bitShift);
  }
  result.trim();
  return result;
}

BigUnsigned::DivisionResult BigUnsigned::divide(const BigUnsigned& dividend,
                                                const BigUnsigned& divisor) {
  assert(!divisor.isZero());
  if (divisor.isPowerOfTwo()) {
    // For 13 / 4 the shift is 2, the quotient 3 and the remainder 13 - 12 = 1.
    const unsigned shift = divisor.bitLength() - 1;
    const BigUnsigned quotient = dividend >> shift;
    return {quotient, dividend - (quotient << shift)};
  }
  // Bit by bit, as on paper.
  BigUnsigned quotient;
  BigUnsigned remainder;
  for (unsigned i = dividend.bitLength(); i-- > 0;) {
    // The remainder is below the divisor at the start of each step, so after doubling and adding a
    // bit one subtraction is enough. 13 / 3 takes the bits 1101: the remainder reaches 3 at bit 2,
    // which sets 4 in the quotient, and ends as 1.
    remainder = remainder << 1;
    if (dividend.bit(i)) remainder = remainder + BigUnsigned(1);
    if (remainder >= divisor) {
      remainder = remainder - divisor;
      quotient = quotient + (BigUnsigned(1) << i);
    }
  }
  return {quotient, remainder};
}

bool operator==(const BigUnsigned& a, const BigUnsigned& b) {
  return a.size_ == b.size_ &&
         std::equal(a.limbs_.begin(), a.limbs_.begin() + static_cast<std::ptrdiff_t>(a.size_),
                    b.limbs_.begin());
}

std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b) {
  // With no zero limb on top, more limbs means a larger number.
  if (a.size_ != b.size_) return a.size_ <=> b.size_;
  for (std::size_t i = a.size_; i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  }
  return std::strong_ordering::equal;
}

}  // namespace zb::testing
