#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DbScripts.h"

namespace rendo {

// A company data set as the sample generator describes it before writing it into a company
// database. Amounts are money: signed counts of ten-thousandths.

struct TSampleAccount {
    std::string kcode;  // internal code
    std::string usercode;
    std::string name;
    std::string groupM1, groupM2, groupM3, groupR1, groupR2;
    char bspl = 'B';
    int dac = 1;  // direction 1-4
    int use = 1;
    int mstrec = 0, subrec = 0, ext1A4 = 0, ext1A3 = 0, ext1KS = 0;
    int zeikubun = 0;  // tax kind of lines booked on it: 0 none, 1 tax received, 2 tax paid
    std::string keihkubu;
};

struct TSampleSubAccount {
    std::string kcode, hcode, name;
};

struct TSampleCode {
    std::string code, name;
};

struct TSampleBranch {
    std::string scode, name;
    int jigyou = 0;  // business category bit of a medical facility
};

//! An opening balance, a past-year row or a budget row: amounts per account, sub-account
//! (" " for none), branch and department.
struct TSampleAmounts {
    std::string kcode, hcode = " ", scode, bcode;
    std::vector<int64_t> values;
};

struct TSampleLine {
    int side = 1;  // 1 debit, 2 credit
    std::string kcode, hcode = " ", scode, bcode;
    int64_t amount = 0;  // tax included
    int64_t tax = 0;
    int zeikubun = 0;
};

struct TSampleEntry {
    std::chrono::year_month_day date;
    int period = 1;  // 1-16
    std::string tekiyou;
    std::vector<TSampleLine> lines;
};

struct TSampleSetting {
    std::string group, code, type, text;
};

struct TSampleCompany {
    TCompanyChart chart = TCompanyChart::General;
    // ACCDEF1
    std::string entText, shougou, skana, scode1;
    std::string post, add1, add2, tel;
    int dataType = 1, codeType = 1, nendo = 1, tantou = 0;
    std::chrono::year_month_day kishu, kimatu, kaisi;
    std::chrono::year_month_day zKishu{}, zzKishu{};  // 0 (ok() false) when not recorded
    int sime = 99, kaisino = 1;
    int siten = 0, bumon = 0, genkaUse = 0;
    int taxDefUh = 0, taxKanni = 0, taxJigyou = 0;
    int64_t taxRate = 10;
    std::vector<std::string> genkaWords;  // GENKA_HWORD1..6
    int verMajor = 9, verMinor1 = 2, verMinor2 = 1;

    std::map<int, std::string> fixedAccounts;  // ACCDEF2 REC -> account name (its code is looked up)
    std::vector<TSampleAccount> accounts;
    std::vector<TSampleSubAccount> subAccounts;
    std::vector<TSampleCode> departments;
    std::map<std::string, int64_t> allocationPercent;  // department -> rate in ten-thousandths of a percent
    std::vector<std::pair<std::string, std::string>> departmentGroups;  // (group, department)
    std::vector<TSampleBranch> branches;
    std::vector<std::pair<std::string, std::string>> branchGroups;  // (group, branch)
    std::vector<std::pair<std::string, std::string>> branchDepartments;  // (branch, department): SISETUBUM
    std::vector<std::pair<int, std::string>> extera4, extera3;      // line REC -> name
    std::vector<TSampleSetting> settings;                            // ACCREG
    std::vector<int32_t> permittedOperators;  // full operator codes with rights on every branch

    std::vector<TSampleAmounts> openings;               // one value
    std::map<int, std::vector<TSampleAmounts>> pastYears;  // NENDO -> rows of 17 values (KISHU, ZAN01-16)
    std::vector<TSampleAmounts> budgets;                // 45 values
};

//! Produces the journal entries one by one; returns false when there are no more.
using TJournalSource = std::function<bool(TSampleEntry&)>;

}  // namespace rendo
