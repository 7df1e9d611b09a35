#include "DataPlaces.h"

#include <cstdio>

#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DbErrorReport.h"
#include "RegValue.h"
#include "TextRoutines.h"

namespace rendo {
namespace {

constexpr int kPlaceRows = 100;
// NAME holds 20 characters; a longer folder would not fit, and the standard place gets a plain name.
constexpr size_t kPlaceNameLength = 20;
const char* const kStandardPlaceName = "標準の場所";
const char* const kLastPlaceKey = "データの場所";

}  // namespace

void CreateDataPlaceRows(TFbTransaction& t, const std::string& sysDir) {
    TFbQuery q(t, "IBSQLDEF");
    q.AddSQL("INSERT INTO DATAPLACEMAN (REC,ORDERKBN,NAME,PATH)");
    q.AddSQL("VALUES (:REC,:ORDERKBN,:NAME,:PATH)");
    for (int rec = 0; rec < kPlaceRows; ++rec) {
        char number[8];
        std::snprintf(number, sizeof number, "%.2d", rec);
        const bool standard = rec == 0;
        const bool fits = FirstCharacters(sysDir, kPlaceNameLength) == sysDir;
        q.ParamByName("REC").SetInteger(rec);
        q.ParamByName("ORDERKBN").SetInteger(rec + 1);
        q.ParamByName("NAME").SetString(standard ? (fits ? sysDir : kStandardPlaceName) : std::string());
        q.ParamByName("PATH").SetString(standard ? sysDir : sysDir + number);
        q.ExecSQL();
    }
}

bool ReadDataPlaces(TSessionContext& ctx, std::vector<TDataPlace>& out) {
    out.clear();
    TDM& dm = ctx.DM();
    TTransactionScope scope(dm.IBTransactionDEF);
    try {
        TFbQuery q(dm.IBTransactionDEF, "IBSQLDEF");
        q.SetSQL("SELECT COUNT(REC) AS RECCNT FROM DATAPLACEMAN");
        q.Open();
        const bool empty = q.Eof() || q.FieldByName("RECCNT").AsInteger() == 0;
        q.Close();
        if (empty) CreateDataPlaceRows(dm.IBTransactionDEF, ctx.Connection.SysDir);
        q.SetSQL("SELECT REC,ORDERKBN,NAME,PATH FROM DATAPLACEMAN");
        q.AddSQL("WHERE NAME<>''");
        q.AddSQL("ORDER BY ORDERKBN,REC");
        for (q.Open(); !q.Eof(); q.Next())
            out.push_back({q.FieldByName("REC").AsInteger(), q.FieldByName("ORDERKBN").AsInteger(),
                           q.FieldByName("NAME").AsString(), q.FieldByName("PATH").AsString()});
        q.Close();
        scope.Commit();
        return true;
    } catch (const std::exception& e) {
        scope.EndAfterFailure(true);
        out.clear();
        ReportDbError(ctx, e, "TDataSentakuBox.DataPlaceList", "データの場所の取得に失敗しました。", true);
        return false;
    }
}

int32_t LastDataPlace(TSessionContext& ctx) {
    const TRegValue v = ctx.DM().funcGetSysReg(kLastPlaceKey, kRegInteger, ctx.Connection.OperatorCode, "0");
    return v.TypeError ? 0 : v.AsInteger();
}

void KeepDataPlace(TSessionContext& ctx, int32_t place) {
    ctx.DM().funcPutSysReg(kLastPlaceKey, kRegInteger, ctx.Connection.OperatorCode, TRegValue::OfInteger(place), true);
}

}  // namespace rendo
