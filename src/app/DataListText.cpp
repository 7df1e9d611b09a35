#include "DataListText.h"

#include <exception>
#include <ostream>

#include "ConnectionSettings.h"
#include "DataListConditions.h"
#include "TDataInfomation.h"

namespace rendo {
namespace {

//! The conditions the wizard's data selection lists data sets by, less the data version: a data
//! set of another version is refused when it is opened, with the message that says so.
TDataListConditions OfferedDataSets() {
    return ParseDataSelectionParams({"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0"}).Conditions;
}

}  // namespace

std::string NotOffered(const TDataListRec& row) {
    if (MatchesConditions(row, OfferedDataSets())) return {};
    return "only the data sets of corporations and medical corporations have itemisation statements";
}

void PrintDataList(const std::vector<TExportCandidate>& sets, std::ostream& out) {
    const TConnectionSettings& cs = ConnectionSettings();
    out << "No\tコード\tデータ名\t会計年度\t会計期間\tデータフォルダ\t状態\n";
    for (const TExportCandidate& set : sets) {
        const TDataListRec& r = set.Row;
        std::string status = "状態不明";
        try {
            TDataInfomation info;
            TDataInfomationRec rec;
            if (info.ReadIniFile(cs.ServerName, r.LocalPath, rec)) status = DataStatusName(rec.Status);
        } catch (const std::exception&) {
        }
        if (r.DataStatus == 1) status = DataStatusName(dsDamaged);
        if (!NotOffered(r).empty()) status += " (対象外)";
        out << set.No << '\t' << r.DataCode << '\t' << r.DispName << '\t' << r.Nendo << " 期\t" << r.PeriodText << '\t'
            << r.LocalPath << '\t' << status << '\n';
    }
}

}  // namespace rendo
