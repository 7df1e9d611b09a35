#include "DataListText.h"

namespace rendo {
namespace {

const char* const kHeading = "No\tコード\tデータ名\t会計年度\t会計期間\tデータフォルダ\t状態\n";

void PrintLine(TSessionContext& ctx, const TExportCandidate& set, std::ostream& out) {
    const TDataListRec& r = set.Row;
    out << set.No << '\t' << r.DataCode << '\t' << r.DispName << '\t' << r.Nendo << " 期\t" << r.PeriodText << '\t'
        << r.LocalPath << '\t' << CandidateStateText(ctx, r) << '\n';
}

}  // namespace

void PrintDataList(TSessionContext& ctx, const std::vector<TExportCandidate>& sets, std::ostream& out) {
    out << kHeading;
    for (const TExportCandidate& set : sets) PrintLine(ctx, set, out);
}

void PrintPlacesDataList(TSessionContext& ctx, const std::vector<TPlaceDataList>& places, std::ostream& out) {
    const int32_t before = ctx.Selected.DataPlaceRec;
    out << "場所\t場所名\t" << kHeading;
    for (const TPlaceDataList& place : places) {
        ctx.Selected.DataPlaceRec = place.Place.Rec;
        for (const TExportCandidate& set : place.Sets) {
            out << place.Place.Rec << '\t' << place.Place.Name << '\t';
            PrintLine(ctx, set, out);
        }
    }
    ctx.Selected.DataPlaceRec = before;
}

}  // namespace rendo
