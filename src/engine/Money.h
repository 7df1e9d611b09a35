#pragma once
#include <compare>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>

namespace rendo {

//! Raised when a sum or a conversion leaves the range of money: a wrapped figure would be a wrong
//! balance that nobody notices.
class MoneyOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

//! An amount in ten-thousandths of a yen, held as a signed 64-bit count. Sums and differences are
//! exact; only shares are rounded (RoundRatio).
class Money {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money FromRaw(int64_t raw) { return Money(raw); }
    //! Whole yen.
    static Money FromUnits(int64_t units);
    //! From an intermediate real number: nearest ten-thousandth, ties to even.
    static Money FromReal(double value);
    //! From a decimal text such as "-1234.5" (at most four decimals).
    static Money Parse(const std::string& text);

    constexpr int64_t Raw() const { return raw_; }
    constexpr bool IsZero() const { return raw_ == 0; }
    //! Decimal text with four decimals, "-1234.5000".
    std::string ToString() const;

    Money& operator+=(Money other);
    Money& operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    Money operator-() const;
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    constexpr explicit Money(int64_t raw) : raw_(raw) {}
    int64_t raw_ = 0;
};

//! For test output.
inline void PrintTo(Money m, std::ostream* os) { *os << m.ToString(); }

//! The share `numerator / denominator` as a percentage with one decimal: the quotient × 1000
//! rounded half away from zero to a whole number, divided by 10 (0.1234567 gives 12.3). Computed on
//! the exact quotient. The denominator must not be zero.
Money RoundRatio(Money numerator, Money denominator);

//! RoundRatio limited to the range the statements print, -999.0 to 9999.0.
Money LimitedRatio(Money numerator, Money denominator);

}  // namespace rendo
