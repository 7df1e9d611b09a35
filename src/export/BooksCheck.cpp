#include "BooksCheck.h"

#include <algorithm>
#include <optional>

#include "FiguresText.h"
#include "TUtiwakesyoDataMake.h"
#include "TotalGroupRanges.h"

namespace rendo {
namespace {

//! A balance seen from the debit side: what debit-natured accounts hold counts up, the rest down.
Money DebitSide(int taishaku, Money balance) { return IsDebitDirection(taishaku) ? balance : Money() - balance; }

std::string Named(const std::string& code, const std::string& name) {
    return code + (name.empty() ? "" : " " + name);
}

void Add(TBooksCheck& check, TBooksFinding::Level level, std::string text) {
    check.findings.push_back({level, std::move(text)});
}

}  // namespace

bool TBooksCheck::HasErrors() const {
    return std::any_of(findings.begin(), findings.end(),
                       [](const TBooksFinding& f) { return f.level == TBooksFinding::Level::Error; });
}

int TBooksCheck::ExitNumber() const { return HasErrors() ? 2 : findings.empty() ? 0 : 1; }

TBooksCheck CheckBooks(const TBalanceTable& balances, const TSortTable& sortKeys, TPeriodRange range) {
    using Level = TBooksFinding::Level;
    TBooksCheck check;

    // Every name the export refuses, at once: the export itself stops at the first.
    const std::string controlled = ": its name holds a control character, which the file cannot carry";
    for (const TAccountFigure& account : CollectFigures(balances, sortKeys)) {
        if (account.name.empty()) Add(check, Level::Error, "account " + account.code + " has no name");
        if (HasControlCharacter(account.name)) Add(check, Level::Error, "account " + Named(account.code, account.name) + controlled);
        for (const TSubFigure& sub : account.subs) {
            const std::string subAccount = "sub-account " + account.code + "-" + sub.code;
            if (sub.name.empty())
                Add(check, Level::Error, subAccount + " of " + Named(account.code, account.name) + " has no name");
            if (HasControlCharacter(sub.name))
                Add(check, Level::Error,
                    subAccount + " " + sub.name + " of " + Named(account.code, account.name) + controlled);
        }
    }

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
        if (debits != credits)
            Add(check, Level::Error,
                "period " + std::to_string(p) + " (panel cell " + std::to_string(p - 1) + "): debits " + YenText(debits) +
                    " but credits " + YenText(credits) + ", difference " + YenText(debits - credits));
    }

    // Retained earnings brought forward are judged by what was booked on them: the calculation
    // gives them the figure that balances the sheet, which would hide any fault.
    Money assets, claims, profit;
    for (const TBALANCE* row : accounts) {
        const TKMKREC& kmk = row->KMKREC;
        Money closing = row->CLOSEBAL;
        if (kmk.GROUPM2 == kRetainedEarningsGroup) {
            closing = row->KAISIZAN;
            for (int p = kFirstPeriod; p <= range.EndPeriod(); ++p) closing += NetMovement(kmk.TAISHAKU, row->KAR[p], row->KAS[p]);
        }
        const Money debitSide = DebitSide(kmk.TAISHAKU, closing);
        if (kmk.BSPL != "B")
            profit -= debitSide;
        else if (kmk.TAISHAKU == 1 || kmk.TAISHAKU == 2)
            assets += debitSide;
        else
            claims -= debitSide;
    }
    if (assets != claims + profit)
        Add(check, Level::Error,
            "balance sheet at the end of period " + std::to_string(range.EndPeriod()) + ": assets " + YenText(assets) +
                " but liabilities and net assets " + YenText(claims) + " with the profit " + YenText(profit) +
                ", difference " + YenText(assets - claims - profit));

    for (const TBALANCE* row : accounts) {
        const TKMKREC& kmk = row->KMKREC;
        if (kmk.BSPL != "B" || (kmk.TAISHAKU != 1 && kmk.TAISHAKU != 3)) continue;
        const std::string nature = kmk.TAISHAKU == 1 ? "below zero" : "on the debit side of a credit-natured account";
        const std::string name = Named(kmk.USERCODE, TrimKamokuName(kmk.KNAME));
        if (row->CLOSEBAL < Money())
            Add(check, Level::Warning, "account " + name + ": balance " + YenText(row->CLOSEBAL) + " " + nature);
        for (const THOJOUTIWAKE& sub : row->HOJLIST)
            if (sub.CLOSEBAL < Money())
                Add(check, Level::Warning, "sub-account " + Named(kmk.USERCODE + "-" + sub.HCODE, TrimKamokuName(sub.HNAME)) +
                                               " of " + name + ": balance " + YenText(sub.CLOSEBAL) + " " + nature);
    }
    return check;
}

void CompareWithPriorYear(TBooksCheck& check, const std::vector<TAccountFigure>& figures, const TPriorYear& prior,
                          int factor) {
    for (const TAccountFigure& account : figures) {
        const std::optional<Money> before = account.code.empty() ? std::nullopt : prior.Account(account.code);
        if (!before || before->IsZero() || account.balance.IsZero()) continue;
        const std::string what = "account " + Named(account.code, account.name) + ": " + YenText(account.balance) +
                                 " against " + YenText(*before) + " at the same period end last year";
        if ((account.balance < Money()) != (*before < Money())) {
            Add(check, TBooksFinding::Level::Warning, what + ", the sign changed");
            continue;
        }
        // Raw counts of ten-thousandths times the factor pass 64 bits for large balances.
        const __int128 now = account.balance.Raw() < 0 ? -static_cast<__int128>(account.balance.Raw()) : account.balance.Raw();
        const __int128 then = before->Raw() < 0 ? -static_cast<__int128>(before->Raw()) : before->Raw();
        const std::string n = std::to_string(factor);
        if (now > then * factor)
            Add(check, TBooksFinding::Level::Warning, what + ", more than " + n + " times as much");
        else if (then > now * factor)
            Add(check, TBooksFinding::Level::Warning, what + ", less than 1/" + n + " of it");
    }
}

std::string BooksCheckReport(const TBooksCheck& check) {
    std::string out;
    size_t errors = 0;
    for (const TBooksFinding& f : check.findings) {
        const bool error = f.level == TBooksFinding::Level::Error;
        errors += error ? 1 : 0;
        // Names come from the books as they are: nothing of them may drive the terminal.
        out += (error ? "error: " : "warning: ") + ShownInTerminal(f.text) + "\n";
    }
    out += std::to_string(errors) + " errors, " + std::to_string(check.findings.size() - errors) + " warnings\n";
    return out;
}

}  // namespace rendo
