#pragma once
// Integer division by divisors known ahead, as a multiplication by the
// reciprocal corrected by one step where rounding took it off the exact
// quotient: floor(a / b) for 0 <= a < 2^52 and b >= 1. Much cheaper than a
// division in the inner loops of the blurs, with the same results.
#include <cstdint>
#include <vector>

namespace lumaro {

inline int64_t DivideByReciprocal(int64_t a, int64_t b, double reciprocal) {
  int64_t q = int64_t(double(a) * reciprocal);
  if (q * b > a)
    --q;
  else if ((q + 1) * b <= a)
    ++q;
  return q;
}

// One divisor used for many divisions.
class Divisor {
 public:
  explicit Divisor(int64_t b) : b_(b), reciprocal_(1.0 / double(b)) {}
  int64_t Divide(int64_t a) const { return DivideByReciprocal(a, b_, reciprocal_); }

 private:
  int64_t b_;
  double reciprocal_;
};

// The divisors 1 .. largest, each ready.
class ReciprocalTable {
 public:
  explicit ReciprocalTable(int largest) : reciprocals_(size_t(largest < 1 ? 1 : largest) + 1, 0.0) {
    for (size_t b = 1; b < reciprocals_.size(); ++b) reciprocals_[b] = 1.0 / double(b);
  }
  int64_t Divide(int64_t a, int b) const { return DivideByReciprocal(a, b, reciprocals_[size_t(b)]); }

 private:
  std::vector<double> reciprocals_;
};

}  // namespace lumaro
