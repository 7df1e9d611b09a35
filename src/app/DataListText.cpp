#include "DataListText.h"

#include "FiguresText.h"

namespace rendo {
namespace {

const char* const kHeading = "No\tコード\tデータ名\t会計年度\t会計期間\tデータフォルダ\t状態\n";

// Names and folders come from the system database, where anyone who may name a data set or a
// place put them: a tab or a line feed in one would forge lines of the list, an escape sequence
// would drive the terminal. They are shown as --preview shows names.
void PrintLine(const TExportCandidate& set, const std::string& state, std::ostream& out) {
    const TDataListRec& r = set.Row;
    out << set.No << '\t' << ShownInTerminal(r.DataCode) << '\t' << ShownInTerminal(r.DispName) << '\t' << r.Nendo << " 期\t"
        << ShownInTerminal(r.PeriodText) << '\t' << ShownInTerminal(r.LocalPath) << '\t' << state << '\n';
}

}  // namespace

void PrintDataList(TSessionContext& ctx, const std::vector<TExportCandidate>& sets, std::ostream& out) {
    out << kHeading;
    const std::vector<std::string> states = CandidateStateTexts(ctx, sets);
    for (size_t i = 0; i < sets.size(); ++i) PrintLine(sets[i], states[i], out);
}

void PrintPlacesDataList(TSessionContext& ctx, const std::vector<TPlaceDataList>& places, std::ostream& out) {
    const int32_t before = ctx.Selected.DataPlaceRec;
    out << "場所\t場所名\t" << kHeading;
    for (const TPlaceDataList& place : places) {
        ctx.Selected.DataPlaceRec = place.Place.Rec;
        const std::vector<std::string> states = CandidateStateTexts(ctx, place.Sets);
        for (size_t i = 0; i < place.Sets.size(); ++i) {
            out << place.Place.Rec << '\t' << ShownInTerminal(place.Place.Name) << '\t';
            PrintLine(place.Sets[i], states[i], out);
        }
    }
    ctx.Selected.DataPlaceRec = before;
}

void PrintDataPlaces(const std::vector<TDataPlace>& places, std::ostream& out) {
    out << "場所\t場所名\tフォルダ\n";
    // Names and folders are the office's own texts: a tab or a line feed in one would make lines of
    // its own, an escape sequence would drive the terminal.
    for (const TDataPlace& p : places) out << p.Rec << '\t' << ShownInTerminal(p.Name) << '\t' << ShownInTerminal(p.Path) << '\n';
}

}  // namespace rendo
