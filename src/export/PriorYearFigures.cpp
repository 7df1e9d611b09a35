#include "ExportFigures.h"

#include "TUtiwakesyoDataMake.h"

namespace rendo {

std::optional<Money> TPriorYear::Account(const std::string& code) const {
    const auto it = accounts.find(code);
    if (!onRecord || it == accounts.end()) return std::nullopt;
    return it->second;
}

std::optional<Money> TPriorYear::Sub(const std::string& account, const std::string& sub) const {
    const auto it = subs.find({account, sub});
    if (!onRecord || it == subs.end()) return std::nullopt;
    return it->second;
}

TPriorYear CollectPriorYear(const TBalanceTable& balances, const TSortTable& sortKeys, int endPeriod) {
    // The previous year's period p sits at index p - 16 of the running balances.
    const int t = endPeriod - 16;
    TPriorYear prior;
    for (const TQSORT& entry : sortKeys) {
        const TBALANCE& row = balances.at(static_cast<size_t>(entry.BALINDEX));
        const TKMKREC& kmk = row.KMKREC;
        if (kmk.KCODE.empty()) continue;
        // The past-year statement gives every account a row, zeros included, whether or not that
        // year was ever kept: a year that is on record moves some account somewhere.
        bool moved = !row.CUM[-15].IsZero();
        for (int k = -15; k <= 0 && !moved; ++k) moved = !row.NET[k].IsZero();
        prior.onRecord = prior.onRecord || moved;
        prior.accounts.emplace(kmk.USERCODE, SignedByTaishaku(kmk.TAISHAKU, row.CUM[t]));
        for (const THOJOUTIWAKE& sub : row.HOJLIST)
            prior.subs.emplace(std::make_pair(kmk.USERCODE, sub.HCODE), SignedByTaishaku(kmk.TAISHAKU, sub.CUM[t]));
    }
    if (!prior.onRecord) prior.accounts.clear(), prior.subs.clear();
    return prior;
}

}  // namespace rendo
