// The figures of the golden files, from the year's start to the end of their range, held against
// the books of the same sample data sets (seed 1, as tests/export/make-golden-installation makes
// them) worked out here from the opening balances and the journal alone: every account's and
// sub-account's closing balance.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "AtomicFile.h"
#include "Cp932.h"
#include "JournalGenerator.h"
#include "SampleDataSets.h"
#include "SampleInstallation.h"

namespace rendo::test {
namespace {

constexpr int64_t kYen = 10000;

//! Code (account, or "account-sub" for a sub-account) -> amount in yen, as the file writes it.
std::map<std::string, int64_t> FileFigures(const std::string& golden) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(std::string(RENDO_GOLDEN_DIR) + "/" + golden, bytes)) << golden;
    const std::string text = FromCp932(bytes);
    auto element = [&](const std::string& name, size_t from, size_t& end) {
        const std::string open = "<" + name + ">", close = "</" + name + ">";
        const size_t at = text.find(open, from) + open.size();
        end = text.find(close, at);
        return text.substr(at, end - at);
    };
    std::map<std::string, int64_t> figures;
    std::string account;
    size_t at = 0;
    for (;;) {
        const size_t nextAccount = text.find("<KANJYOKAMOKU Count=", at);
        const size_t nextSub = text.find("<HOJYOKAMOKU Count=", at);
        if (nextAccount == std::string::npos && nextSub == std::string::npos) break;
        const bool sub = nextSub < nextAccount;
        const std::string prefix = sub ? "HOJYOKAMOKU" : "KANJYOKAMOKU";
        size_t end = 0;
        std::string code = element(prefix + "_CODE", sub ? nextSub : nextAccount, end);
        const std::string amount = element(prefix + "_ZANDAKA", end, end);
        if (sub)
            code = account + "-" + code;
        else
            account = code;
        figures[code] = amount.empty() ? 0 : std::stoll(amount);
        at = end;
    }
    return figures;
}

//! The same figures from the books: closing balances of the year in the account's direction,
//! contra accounts as deductions, tax moved to the tax accounts when it is excluded, and a
//! corporation's retained earnings as what its balance sheet leaves for them.
std::map<std::string, int64_t> BookFigures(size_t row, bool taxExcluded, int lastPeriod) {
    const std::vector<TSampleDataSet> sets = SampleDataSets(1, false, {1, 2});
    const TSampleDataSet& set = sets.at(row - 1);
    std::map<std::string, const TSampleAccount*> byKcode, byName;
    for (const TSampleAccount& a : set.company.accounts) {
        byKcode[a.kcode] = &a;
        byName[a.name] = &a;
    }
    std::map<std::pair<std::string, std::string>, int64_t> balances;  // (kcode, hcode), debit positive
    for (const TSampleAmounts& o : set.company.openings) {
        const int dac = byKcode.at(o.kcode)->dac;
        balances[{o.kcode, o.hcode}] += dac == 1 || dac == 4 ? o.values[0] : -o.values[0];
    }
    TJournalSource source = MakeJournal(set.company, set.chart, SampleJournalSeed(1, static_cast<int32_t>(row)),
                                        set.journalLines);
    for (TSampleEntry e; source(e) && e.period <= lastPeriod;)
        for (const TSampleLine& l : e.lines) {
            const int64_t sign = l.side == 1 ? 1 : -1;
            const int64_t tax = taxExcluded ? l.tax : 0;
            balances[{l.kcode, l.hcode}] += sign * (l.amount - tax);
            if (tax != 0)
                balances[{byName.at(l.zeikubun == 1 ? "仮受消費税" : "仮払消費税")->kcode, " "}] += sign * tax;
        }

    std::set<std::string> withSubs;
    for (const TSampleSubAccount& s : set.company.subAccounts) withSubs.insert(s.kcode);
    std::map<std::string, int64_t> figures;
    int64_t impliedRetained = 0;
    for (const auto& [key, debit] : balances) {
        const TSampleAccount& a = *byKcode.at(key.first);
        // The direction's balance, written negated for contra accounts: debit or credit by the
        // group the account sits in.
        const int64_t written = (a.dac == 1 || a.dac == 2 ? debit : -debit) / kYen;
        figures[a.usercode] += written;
        if (withSubs.count(a.kcode)) figures[a.usercode + "-" + key.second] += written;
        if (a.bspl == 'B' && a.usercode != set.chart.retained) impliedRetained += debit / kYen;
    }
    if (set.company.dataType == 1) figures[set.chart.retained] = impliedRetained;
    return figures;
}

TEST(GoldenFiguresTest, FilesShowTheBooks) {
    const struct {
        const char* golden;
        size_t row;
        bool taxExcluded;
        int lastPeriod;
    } cases[] = {
        {"ug13-0001-year.xml", 1, false, 16},   {"ug13-0001-year-excl.xml", 1, true, 16},
        {"ug13-0001-2024-06.xml", 1, false, 3}, {"ug13-0001-q1.xml", 1, false, 4},
        {"ug13-0002-year.xml", 2, false, 8},    {"ug13-0002-closing.xml", 2, false, 8},
        {"ug13-0003-year.xml", 3, false, 16},   {"ug13-0003-q1.xml", 3, false, 8},
        {"ug13-0008-year.xml", 8, false, 16},   {"ug13-0008-year-excl.xml", 8, true, 16},
        {"ug13-0010-year.xml", 10, false, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::map<std::string, int64_t> file = FileFigures(c.golden);
        const std::map<std::string, int64_t> books = BookFigures(c.row, c.taxExcluded, c.lastPeriod);
        ASSERT_GT(file.size(), 40u);
        for (const auto& [code, amount] : file)
            EXPECT_EQ(amount, books.count(code) ? books.at(code) : 0) << code;
        for (const auto& [code, amount] : books)
            if (amount != 0) {
                EXPECT_TRUE(file.count(code)) << code << " is missing";
            }
    }
}

// What an accountant sees first: cash and bank balances above zero at the year's end.
TEST(GoldenFiguresTest, SampleCorporationEndsTheYearWithCash) {
    const std::map<std::string, int64_t> file = FileFigures("ug13-0001-year.xml");
    for (const char* code : {"111", "113"}) EXPECT_GT(file.at(code), 0) << code;
}

}  // namespace
}  // namespace rendo::test
