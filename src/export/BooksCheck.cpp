/*
 * Checks the engine's balance tables before an export and turns the findings into text. CheckBooks
 * makes four passes in report order: names taken from CollectFigures, each period's debit and
 * credit totals, the balance-sheet identity at the end of the range, and the sign of asset and
 * credit-natured accounts. CompareWithPriorYear appends its warnings to the same TBooksCheck.
 * FindingText and FindingTextJa render one finding in English or Japanese. BooksCheckReport picks
 * one of them by the user language, puts the level in front of each line and ends with the counts.
 */
#include "BooksCheck.h"

#include <algorithm>
#include <optional>

#include "FiguresText.h"
#include "TUtiwakesyoDataMake.h"
#include "TotalGroupRanges.h"
#include "Translation.h"

namespace rendo {
namespace {

//! A balance seen from the debit side: what debit-natured accounts hold counts up, the rest down.
Money DebitSide(int taishaku, Money balance) { return IsDebitDirection(taishaku) ? balance : Money() - balance; }

// The code stands alone when the name is empty. Otherwise one space joins them: code "100" with
// name "Cash" gives "100 Cash".
std::string Named(const std::string& code, const std::string& name) {
    return code + (name.empty() ? "" : " " + name);
}

using Kind = TBooksFinding::Kind;
using Level = TBooksFinding::Level;

//! A finding about an account and its `amount`, or about one of its sub-accounts when `sub` is given.
TBooksFinding About(Level level, Kind kind, const std::string& account, const std::string& accountName, Money amount = {},
                    const std::string* sub = nullptr, const std::string& subName = {}) {
    TBooksFinding f;
    f.level = level;
    f.kind = kind;
    f.account = account;
    f.accountName = accountName;
    f.amount = amount;
    // The sub-account fields are set only when `sub` is given, so an empty `sub` marks a finding
    // about the account itself.
    if (sub) f.sub = *sub, f.subName = subName;
    return f;
}

}  // namespace

bool TBooksCheck::HasErrors() const {
    return std::any_of(findings.begin(), findings.end(),
                       [](const TBooksFinding& f) { return f.level == TBooksFinding::Level::Error; });
}

// Errors outrank warnings: one error with five warnings gives 2, warnings only give 1, and no
// findings give 0.
int TBooksCheck::ExitNumber() const { return HasErrors() ? 2 : findings.empty() ? 0 : 1; }

TBooksCheck CheckBooks(const TBalanceTable& balances, const TSortTable& sortKeys, TPeriodRange range) {
    TBooksCheck check;

    // Every name the export refuses, at once: the export itself stops at the first.
    for (const TAccountFigure& account : CollectFigures(balances, sortKeys)) {
        if (account.name.empty()) check.findings.push_back(About(Level::Error, Kind::NoName, account.code, account.name));
        if (HasControlCharacter(account.name))
            check.findings.push_back(About(Level::Error, Kind::ControlCharacter, account.code, account.name));
        for (const TSubFigure& sub : account.subs) {
            if (sub.name.empty())
                check.findings.push_back(About(Level::Error, Kind::NoName, account.code, account.name, {}, &sub.code, sub.name));
            if (HasControlCharacter(sub.name))
                check.findings.push_back(
                    About(Level::Error, Kind::ControlCharacter, account.code, account.name, {}, &sub.code, sub.name));
        }
    }

    // The accounts are taken in sort-key order and only from rows with a KCODE. Sub-accounts are
    // never summed on their own. at() throws if a sort key points past the table.
    std::vector<const TBALANCE*> accounts;
    for (const TQSORT& entry : sortKeys) {
        const TBALANCE& row = balances.at(static_cast<size_t>(entry.BALINDEX));
        if (!row.KMKREC.KCODE.empty()) accounts.push_back(&row);
    }

    for (int p = range.StartPeriod(); p <= range.EndPeriod(); ++p) {
        Money debits, credits;
        for (const TBALANCE* row : accounts) {
            debits += row->KAR[p];
            credits += row->KAS[p];
        }
        // The finding keeps the default level, so an unbalanced period counts as an error.
        // Example: debits 1,000 against credits 990 give an amount of 10.
        if (debits != credits) {
            TBooksFinding f;
            f.kind = Kind::PeriodUnbalanced;
            f.period = p;
            f.debits = debits;
            f.credits = credits;
            f.amount = debits - credits;
            check.findings.push_back(std::move(f));
        }
    }

    // Retained earnings brought forward are judged by what was booked on them: the calculation
    // gives them the figure that balances the sheet, which would hide any fault.
    Money assets, claims, profit;
    for (const TBALANCE* row : accounts) {
        const TKMKREC& kmk = row->KMKREC;
        Money closing = row->CLOSEBAL;
        if (kmk.GROUPM2 == kRetainedEarningsGroup) {
            // Example: an opening balance of 500, then 30 and 20 credited in periods 1 and 2 on a
            // credit-natured account, give a closing of 550 when the range ends at period 2. This
            // holds if NetMovement counts credits positive for that direction.
            closing = row->KAISIZAN;
            for (int p = kFirstPeriod; p <= range.EndPeriod(); ++p) closing += NetMovement(kmk.TAISHAKU, row->KAR[p], row->KAS[p]);
        }
        // The debit-side sign sorts every balance into one of three sums. A profit-and-loss
        // account lowers `profit` by its debit-side figure, so a revenue with a 500 credit balance
        // (-500 on the debit side) raises the profit by 500. Balance-sheet directions 1 and 2 add
        // to assets; every other direction is subtracted into claims, so credit balances count up
        // there.
        const Money debitSide = DebitSide(kmk.TAISHAKU, closing);
        if (kmk.BSPL != "B")
            profit -= debitSide;
        else if (kmk.TAISHAKU == 1 || kmk.TAISHAKU == 2)
            assets += debitSide;
        else
            claims -= debitSide;
    }
    // The identity is assets = liabilities and net assets + profit. Like the period check, the
    // finding keeps the default error level.
    if (assets != claims + profit) {
        TBooksFinding f;
        f.kind = Kind::SheetUnbalanced;
        f.period = range.EndPeriod();
        f.debits = assets;
        f.credits = claims;
        f.profit = profit;
        f.amount = assets - claims - profit;
        check.findings.push_back(std::move(f));
    }

    for (const TBALANCE* row : accounts) {
        const TKMKREC& kmk = row->KMKREC;
        // Only balance-sheet accounts of direction 1 or 3 are looked at: direction 1 reports a
        // negative balance as BelowZero, direction 3 as DebitOnCreditSide.
        if (kmk.BSPL != "B" || (kmk.TAISHAKU != 1 && kmk.TAISHAKU != 3)) continue;
        const Kind kind = kmk.TAISHAKU == 1 ? Kind::BelowZero : Kind::DebitOnCreditSide;
        const std::string name = TrimKamokuName(kmk.KNAME);
        if (row->CLOSEBAL < Money()) check.findings.push_back(About(Level::Warning, kind, kmk.USERCODE, name, row->CLOSEBAL));
        // Each sub-account is judged on its own, so one can be reported while its account's total
        // stays at or above zero.
        for (const THOJOUTIWAKE& sub : row->HOJLIST)
            if (sub.CLOSEBAL < Money())
                check.findings.push_back(
                    About(Level::Warning, kind, kmk.USERCODE, name, sub.CLOSEBAL, &sub.HCODE, TrimKamokuName(sub.HNAME)));
    }
    return check;
}

void CompareWithPriorYear(TBooksCheck& check, const std::vector<TAccountFigure>& figures, const TPriorYear& prior,
                          int factor) {
    // An account is skipped when its code is empty, when last year holds no figure for it, or when
    // either figure is zero.
    for (const TAccountFigure& account : figures) {
        const std::optional<Money> before = account.code.empty() ? std::nullopt : prior.Account(account.code);
        if (!before || before->IsZero() || account.balance.IsZero()) continue;
        TBooksFinding f = About(Level::Warning, Kind::SignChanged, account.code, account.name, account.balance);
        f.prior = *before;
        f.factor = factor;
        if ((account.balance < Money()) != (*before < Money())) {
            check.findings.push_back(std::move(f));
            continue;
        }
        // Raw counts of ten-thousandths times the factor pass 64 bits for large balances.
        const __int128 now = account.balance.Raw() < 0 ? -static_cast<__int128>(account.balance.Raw()) : account.balance.Raw();
        const __int128 then = before->Raw() < 0 ? -static_cast<__int128>(before->Raw()) : before->Raw();
        if (now > then * factor || then > now * factor) {
            f.kind = now > then * factor ? Kind::GrewByFactor : Kind::ShrankByFactor;
            check.findings.push_back(std::move(f));
        }
    }
}

std::string FindingText(const TBooksFinding& f) {
    const std::string account = Named(f.account, f.accountName);
    // A sub-account is named with its account code in front and its account after, such as
    // "sub-account 100-01 Bank of 100 Cash".
    const std::string subject = f.sub.empty() ? "account " + account
                                              : "sub-account " + Named(f.account + "-" + f.sub, f.subName) + " of " + account;
    switch (f.kind) {
        case Kind::NoName: return subject + " has no name";
        case Kind::ControlCharacter: return subject + ": its name holds a control character, which the file cannot carry";
        case Kind::PeriodUnbalanced:
            // The panel cell is one less than the period: period 3 is cell 2.
            return "period " + std::to_string(f.period) + " (panel cell " + std::to_string(f.period - 1) + "): debits " +
                   YenText(f.debits) + " but credits " + YenText(f.credits) + ", difference " + YenText(f.amount);
        case Kind::SheetUnbalanced:
            return "balance sheet at the end of period " + std::to_string(f.period) + ": assets " + YenText(f.debits) +
                   " but liabilities and net assets " + YenText(f.credits) + " with the profit " + YenText(f.profit) +
                   ", difference " + YenText(f.amount);
        case Kind::BelowZero: return subject + ": balance " + YenText(f.amount) + " below zero";
        case Kind::DebitOnCreditSide:
            return subject + ": balance " + YenText(f.amount) + " on the debit side of a credit-natured account";
        case Kind::SignChanged:
        case Kind::GrewByFactor:
        case Kind::ShrankByFactor: break;
    }
    // The three prior-year kinds share this tail, which is built after the switch.
    const std::string what =
        subject + ": " + YenText(f.amount) + " against " + YenText(f.prior) + " at the same period end last year";
    const std::string n = std::to_string(f.factor);
    if (f.kind == Kind::SignChanged) return what + ", the sign changed";
    return what + (f.kind == Kind::GrewByFactor ? ", more than " + n + " times as much" : ", less than 1/" + n + " of it");
}

std::string FindingTextJa(const TBooksFinding& f) {
    const auto yen = [](Money amount) { return YenTextJa(amount) + "円"; };
    // The names pass through ShownInTerminal here, so BooksCheckReport prints this text as it
    // stands.
    const std::string account = ShownInTerminal(Named(f.account, f.accountName));
    const std::string subject =
        f.sub.empty() ? "勘定科目 " + account
                      : "補助科目 " + ShownInTerminal(Named(f.account + "-" + f.sub, f.subName)) + "（" + account + "）";
    const std::string nameWord = f.sub.empty() ? "科目名" : "補助科目名";
    switch (f.kind) {
        case Kind::NoName: return subject + ": " + nameWord + "がありません";
        case Kind::ControlCharacter: return subject + ": " + nameWord + "に制御文字があり、中間ファイルに書き出せません";
        case Kind::PeriodUnbalanced:
            return "第" + std::to_string(f.period) + "期間: 借方合計 " + yen(f.debits) + "と貸方合計 " + yen(f.credits) +
                   "が一致しません（差額 " + yen(f.amount) + "）";
        case Kind::SheetUnbalanced:
            return "第" + std::to_string(f.period) + "期間末の貸借対照表: 資産 " + yen(f.debits) + "と負債・純資産 " +
                   yen(f.credits) + "＋当期利益 " + yen(f.profit) + "が一致しません（差額 " + yen(f.amount) + "）";
        case Kind::BelowZero: return subject + ": 残高が " + yen(f.amount) + "とマイナスです";
        case Kind::DebitOnCreditSide: return subject + ": 貸方の科目ですが、残高 " + yen(f.amount) + "が借方にあります";
        case Kind::SignChanged:
            return subject + ": 残高 " + yen(f.amount) + "が前期同期 " + yen(f.prior) + "から符号が変わりました";
        case Kind::GrewByFactor:
            return subject + ": 残高 " + yen(f.amount) + "が前期同期 " + yen(f.prior) + "の" + std::to_string(f.factor) +
                   "倍を超えています";
        case Kind::ShrankByFactor:
            return subject + ": 残高 " + yen(f.amount) + "が前期同期 " + yen(f.prior) + "の" + std::to_string(f.factor) +
                   "分の1未満です";
    }
    // Only a value outside the enumeration reaches this line, and it yields an empty text.
    return {};
}

std::string BooksCheckReport(const TBooksCheck& check) {
    std::string out;
    size_t errors = 0;
    // The findings have one Japanese rendering of their own; the catalogue does not repeat it.
    const bool japanese = UserLanguage() == "ja";
    for (const TBooksFinding& f : check.findings) {
        const bool error = f.level == TBooksFinding::Level::Error;
        errors += error ? 1 : 0;
        // Names come from the books as they are: nothing of them may drive the terminal (the
        // Japanese rendering shows them safely itself).
        const std::string text = japanese ? FindingTextJa(f) : ShownInTerminal(FindingText(f));
        out += Fill(error ? Tr("error: %1") : Tr("warning: %1"), {text}) + "\n";
    }
    // The warnings are what remains after the errors: 7 findings with 2 errors give "2 errors, 5
    // warnings".
    return out + Fill(Tr("%1 errors, %2 warnings"),
                      {std::to_string(errors), std::to_string(check.findings.size() - errors)}) + "\n";
}

}  // namespace rendo
