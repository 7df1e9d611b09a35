/*
 * Decides whether a data-list row is one the wizard's data selection would list, and builds the
 * state text shown beside each export candidate. NotListed applies NotOffered's kind check first,
 * then compares the row's major data version. State texts come either from each data set's
 * information, read one candidate at a time, or, when data places are honoured, from the row's
 * lock flag plus one batched query for the company database files the server has attached. Either
 * way ShownState adds the damaged and not-listed marks last.
 */
#include "DataSetCandidates.h"

#include <exception>
#include <set>

#include "AppInfo.h"
#include "ConnectionSettings.h"
#include "DataListPlace.h"
#include "DataModule.h"
#include "Folders.h"
#include "TextRoutines.h"
#include "DataListConditions.h"
#include "TDataInfomation.h"
#include "Translation.h"

namespace rendo {
namespace {

//! The conditions the wizard's data selection lists data sets by, less the data version: a data
//! set of another version is refused when it is opened, with the message that says so.
TDataListConditions OfferedDataSets() {
    // The conditions are parsed again on every call, and only the Conditions part of the parse
    // result is used.
    return ParseDataSelectionParams({"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0"}).Conditions;
}

}  // namespace

std::string NotOffered(const TDataListRec& row) {
    if (MatchesConditions(row, OfferedDataSets())) return {};
    return Tr("only the data sets of corporations and medical corporations have itemisation statements");
}

std::string NotListed(const TDataListRec& row, const std::string& dataVerMajor) {
    if (std::string why = NotOffered(row); !why.empty()) return why;
    // An empty dataVerMajor accepts every version. Otherwise only the major number is compared, so
    // a row of 5.2.0 passes against "5", while the refusal message shows all three parts.
    if (dataVerMajor.empty() || dataVerMajor == std::to_string(row.VerMajor)) return {};
    return Fill(Tr("the data selection lists only data of data version %1, this is %2"),
                {dataVerMajor, std::to_string(row.VerMajor) + "." + std::to_string(row.VerMinor1) + "." +
                                   std::to_string(row.VerMinor2)});
}

namespace {

//! The state as shown: "破損" for a line marked damaged, " (対象外)" after a data set not listed.
std::string ShownState(std::string status, const TExportCandidate& set) {
    // The damaged mark replaces whatever status was found, but the not-listed suffix is still
    // added after it.
    if (set.Row.DataStatus == 1) status = DataStatusName(dsDamaged);
    if (!set.NotListed.empty()) status += " (対象外)";
    return status;
}

}  // namespace

std::string CandidateStateText(TSessionContext& ctx, const TExportCandidate& set) {
    const TDataListRec& row = set.Row;
    std::string status = "状態不明";
    // A false ReadIniFile and an exception from either call both leave "状態不明".
    try {
        TDataInfomation info(ctx);
        TDataInfomationRec rec;
        if (info.ReadIniFile(ctx.Connection.ServerName, row.LocalPath, rec)) status = DataStatusName(rec.Status);
    } catch (const std::exception&) {
    }
    return ShownState(status, set);
}

std::vector<std::string> CandidateStateTexts(TSessionContext& ctx, const std::vector<TExportCandidate>& sets) {
    std::vector<std::string> texts;
    if (!DataPlacesHonoured(ctx.Connection.DataPlaceMode)) {
        for (const TExportCandidate& set : sets) texts.push_back(CandidateStateText(ctx, set));
        return texts;
    }
    auto databaseFile = [](const TDataListRec& row) { return IncludeTrailingBackslash(row.LocalPath) + CompanyDatabaseFileName(); };
    std::vector<std::string> unlocked;
    // Locked rows are left out of the query because their state is dsDataLock whether or not they
    // are attached.
    for (const TExportCandidate& set : sets)
        if (set.Row.DataLock == 0) unlocked.push_back(databaseFile(set.Row));
    const std::set<std::string> attached = ctx.DM().AttachedDatabaseFiles(ctx.Connection.ServerName, unlocked);
    for (const TExportCandidate& set : sets) {
        const TDataListRec& row = set.Row;
        // The path is lowercased before the lookup, so it matches only lowercase names in the
        // attached set.
        const std::string file = LowerAscii(databaseFile(row));
        // A lock outranks attachment, and an attached file means the data set is in use.
        const TDataStatus status = row.DataLock != 0 ? dsDataLock : attached.count(file) ? dsInUse : dsFree;
        texts.push_back(ShownState(DataStatusName(status), set));
    }
    return texts;
}

}  // namespace rendo
