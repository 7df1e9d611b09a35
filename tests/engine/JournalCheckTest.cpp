// The engine's figures against the books: every account's and sub-account's range figures equal
// what this test computes on its own from the journal lines and the opening balances.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "EngineDbFixture.h"
#include "JournalBooks.h"

namespace rendo::test {
namespace {

// Data set (sample corporation 0, short year 1, mid-year starter 2), tax mode, range.
using TCheckParam = std::tuple<size_t, int, std::pair<int, int>>;

class JournalCheckTest : public ::testing::TestWithParam<TCheckParam> {
protected:
    static TEngineDbFixture& Fixture(size_t dataSet) {
        static std::map<size_t, std::unique_ptr<TEngineDbFixture>> fixtures;
        auto& f = fixtures[dataSet];
        if (!f) f = std::make_unique<TEngineDbFixture>(dataSet);
        return *f;
    }
};

TEST_P(JournalCheckTest, EveryAccountAndSubAccountAgreesWithTheJournal) {
    const auto [dataSet, taxMode, range] = GetParam();
    TEngineDbFixture& f = Fixture(dataSet);
    f.LoadAndCalc(taxMode, range.first, range.second);
    ASSERT_TRUE(f.reports.empty()) << f.reports.front();

    ExpectAgreesWithBooks(f.balances, FromTheBooks(f.company.db, taxMode, range.first, range.second));
}

std::string CheckName(const ::testing::TestParamInfo<TCheckParam>& info) {
    const auto [dataSet, taxMode, range] = info.param;
    const char* names[] = {"Corporation", "ShortYear", "MidYearStart"};
    return std::string(names[dataSet]) + (taxMode ? "TaxExcluded" : "TaxIncluded") + "Periods" +
           std::to_string(range.first) + "to" + std::to_string(range.second);
}

// The whole year, one month, a quarter with its adjustment period, and a range ending in the
// year-end adjustment period.
INSTANTIATE_TEST_SUITE_P(Ranges, JournalCheckTest,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0, 1),
                                            ::testing::Values(std::pair{1, 16}, std::pair{6, 6}, std::pair{9, 12},
                                                              std::pair{13, 16})),
                         CheckName);

// The other scopes of the normal load take their part of the books: a branch, a branch group, a
// department of every branch, a department group, and the department total.
TEST(JournalScopeTest, EveryScopeAgreesWithItsPartOfTheBooks) {
    TEngineDbFixture f(0);
    const struct {
        const char* name;
        int scope;
        const char* branch;
        const char* dept;
        TBookFilter books;
    } cases[] = {
        {"branch", 2, "002", " ", {"002", "", "", ""}},
        {"branch group", 1, "G1", " ", {"", "G1", "", ""}},
        {"department", 3, "", "10", {"", "", "10", ""}},
        {"department of a branch", 3, "001", "20", {"001", "", "20", ""}},
        {"department group", 4, "", "A", {"", "", "", "A"}},
        {"department total", 0, " ", "30", {"", "", "30", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int taxMode : {0, 1}) {
            TLoadArgs args;
            args.scope = c.scope;
            args.branchCode = c.branch;
            args.deptCode = c.dept;
            args.taxMode = static_cast<TTaxMode>(taxMode);
            f.Load(args);
            f.Engine().CalcPeriodBalances(f.balances, 0, 0, 4, 12, 0);
            ASSERT_TRUE(f.reports.empty()) << f.reports.front();
            ExpectAgreesWithBooks(f.balances, FromTheBooks(f.company.db, taxMode, 4, 12, c.books));
        }
    }
}

}  // namespace
}  // namespace rendo::test
