/*
 * Checks Money, a fixed-point amount held as a 64-bit count of ten-thousandths. The tests cover
 * parsing and printing with four decimals, exact sums, and overflow raised as MoneyOverflow
 * instead of wrapping. They also cover rounding from doubles and the RoundRatio and LimitedRatio
 * percentages. Where a test is table-driven, each check streams its input into the failure
 * message, so a failing row names itself.
 */
#include "Money.h"

#include <limits>

#include <gtest/gtest.h>

namespace rendo {
namespace {

// The raw limits of the 64-bit count; printed, they are 922337203685477.5807 and
// -922337203685477.5808.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Each row must parse to raw and print back as printed. For example, 1234.5 is 12345000
// ten-thousandths and prints padded to four decimals, and a leading plus is accepted but not
// printed back.
TEST(MoneyTest, TextRoundTripsExactlyAtTheLimits) {
    const struct {
        const char* text;
        int64_t raw;
        const char* printed;
    } cases[] = {
        {"0", 0, "0.0000"},
        {"-0.0001", -1, "-0.0001"},
        {"1234.5", 12345000, "1234.5000"},
        {"+7", 70000, "7.0000"},
        {"999999999999.9999", 9999999999999999, "999999999999.9999"},  // NUMERIC(16,4) at its largest
        {"922337203685477.5807", kMax, "922337203685477.5807"},
        {"-922337203685477.5808", kMin, "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Money::Parse(c.text).Raw(), c.raw) << c.text;
        EXPECT_EQ(Money::FromRaw(c.raw).ToString(), c.printed) << c.text;
    }
    // Rejected inputs: empty text, a bare sign, a fifth decimal, trailing letters, two points, one
    // ten-thousandth past kMax, and a number too wide for 64 bits.
    for (const char* bad : {"", "-", "1.23456", "12a", "1.2.3", "922337203685477.5808", "99999999999999999999999"})
        EXPECT_ANY_THROW(Money::Parse(bad)) << bad;
}

TEST(MoneyTest, SumsAreExactAndOverflowIsAnErrorNotAWrap) {
    Money sum;
    // Adding raw 1 a thousand times must give exactly raw 1000, which is what "0.1" parses to.
    for (int i = 0; i < 1000; ++i) sum += Money::FromRaw(1);  // 0.0001 a thousand times: no drift
    EXPECT_EQ(sum, Money::Parse("0.1"));
    EXPECT_EQ(Money::FromRaw(kMax) - Money::FromRaw(kMax), Money());

    EXPECT_THROW(Money::FromRaw(kMax) + Money::FromRaw(1), MoneyOverflow);
    EXPECT_THROW(Money::FromRaw(kMin) - Money::FromRaw(1), MoneyOverflow);
    EXPECT_THROW(-Money::FromRaw(kMin), MoneyOverflow);
    // kMax / 10000 is 922337203685477 whole units. One unit more, times 10000, no longer fits in
    // the raw count, while that unit count itself converts exactly.
    EXPECT_THROW(Money::FromUnits(kMax / 10000 + 1), MoneyOverflow);
    EXPECT_EQ(Money::FromUnits(kMax / 10000).Raw(), kMax / 10000 * 10000);
}

TEST(MoneyTest, FromRealRoundsToTheNearestTenThousandth) {
    // 0.12344 is 1234.4 ten-thousandths and rounds to 1234. -0.12346 is -1234.6 and rounds to
    // -1235, so negatives round the same way as positives.
    EXPECT_EQ(Money::FromReal(0.12344).Raw(), 1234);
    EXPECT_EQ(Money::FromReal(-0.12346).Raw(), -1235);
    EXPECT_EQ(Money::FromReal(1234567.8912).Raw(), 12345678912);
    // 1e15 units is 1e19 raw, past kMax. NaN is reported as the same overflow.
    EXPECT_THROW(Money::FromReal(1e15), MoneyOverflow);
    EXPECT_THROW(Money::FromReal(std::numeric_limits<double>::quiet_NaN()), MoneyOverflow);
}

// RoundRatio gives num/den as a percentage with one decimal. For example, 1234567/10000000 is
// 0.1234567, i.e. 12.34567 %, printed as 12.3. LimitedRatio clamps the same figure to between -999
// and 9999, so 20000 times (2000000 %) becomes 9999.
TEST(MoneyTest, RoundRatioIsAPercentageWithOneDecimalRoundedAwayFromZero) {
    const struct {
        int64_t num, den;  // raw units
        const char* ratio;
        const char* limited;
    } cases[] = {
        {1234567, 10000000, "12.3000", "12.3000"},   // 0.1234567
        {-49, 100000, "0.0000", "0.0000"},           // -0.00049
        {51, 100000, "0.1000", "0.1000"},            // 0.00051
        {5, 10000, "0.1000", "0.1000"},              // 0.0005: halves go away from zero
        {-5, 10000, "-0.1000", "-0.1000"},
        {5, -10000, "-0.1000", "-0.1000"},
        {-3, -2, "150.0000", "150.0000"},
        {2000000000, 100000, "2000000.0000", "9999.0000"},  // 200000 of 10
        {-100000, 1000, "-10000.0000", "-999.0000"},
        {99990, 1000, "9999.0000", "9999.0000"},
        {kMax, 1, "", "9999.0000"},  // far beyond money: only the limited form is defined
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den));
        // An empty expected ratio marks a row where RoundRatio must throw; LimitedRatio is checked
        // on every row.
        if (*c.ratio)
            EXPECT_EQ(RoundRatio(Money::FromRaw(c.num), Money::FromRaw(c.den)).ToString(), c.ratio);
        else
            EXPECT_THROW(RoundRatio(Money::FromRaw(c.num), Money::FromRaw(c.den)), MoneyOverflow);
        EXPECT_EQ(LimitedRatio(Money::FromRaw(c.num), Money::FromRaw(c.den)).ToString(), c.limited);
    }
    // A zero denominator is a domain error, not an overflow.
    EXPECT_THROW(RoundRatio(Money::FromUnits(1), Money()), std::domain_error);
}

}  // namespace
}  // namespace rendo
