#include "DataListText.h"

namespace rendo {

void PrintDataList(TSessionContext& ctx, const std::vector<TExportCandidate>& sets, std::ostream& out) {
    out << "No\tコード\tデータ名\t会計年度\t会計期間\tデータフォルダ\t状態\n";
    for (const TExportCandidate& set : sets) {
        const TDataListRec& r = set.Row;
        out << set.No << '\t' << r.DataCode << '\t' << r.DispName << '\t' << r.Nendo << " 期\t" << r.PeriodText << '\t'
            << r.LocalPath << '\t' << CandidateStateText(ctx, set) << '\n';
    }
}

}  // namespace rendo
