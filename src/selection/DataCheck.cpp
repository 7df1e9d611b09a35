#include "DataCheck.h"

#include "ConnectionSettings.h"
#include "DataListPlace.h"
#include "DataModule.h"
#include "Folders.h"
#include "MessageBox.h"
#include "SelectedData.h"
#include "TDataInfomation.h"

namespace rendo {

bool DataReachedThroughServer(const TSessionContext& ctx, const std::string& host) {
    // Stand-alone data is opened by the engine inside this program, whatever the host setting says.
    return ctx.Connection.DataPlaceMode != 0 && !host.empty() && host != "127.0.0.1";
}

void MarkDataListRow(TSessionContext& ctx, const std::string& dataPath, int dataStatus) {
    TDM& dm = ctx.DM();
    int rec = 0, child = 0;
    dm.FindDataListRec(dataPath, rec, child);
    if (rec <= 0 || !dm.IBDatabaseDEF.Connected()) return;
    TTransactionScope scope(dm.IBTransactionDEF);
    TFbQuery q(dm.IBTransactionDEF, "IBSQLDEF");
    if (child == 0) {
        const TDataListPlace place = SessionDataListPlace(ctx);
        q.AddSQL("UPDATE " + place.Table() + " SET DATA_STATUS=:DATA_STATUS");
        q.AddSQL("WHERE REC=:REC");
        if (place.Extended()) q.AddSQL(place.Condition());
        place.Bind(q);
    } else {
        q.AddSQL("UPDATE CHILD_DATALIST SET DATA_STATUS=:DATA_STATUS");
        q.AddSQL("WHERE REC=:REC AND ROWNO=:ROWNO");
        q.ParamByName("ROWNO").SetInteger(child);
    }
    q.ParamByName("REC").SetInteger(rec);
    q.ParamByName("DATA_STATUS").SetInteger(dataStatus);
    q.ExecSQL();
    scope.Commit();
}

int CheckDataSet(TSessionContext& ctx, const std::string& host, const std::string& dataPath, int messageOff) {
    TDM& dm = ctx.DM();
    ctx.Selected.DataDamagedMark = 0;
    const bool viaServer = DataReachedThroughServer(ctx, host);
    const std::string file = IncludeTrailingBackslash(NormalisePath(dataPath)) + CompanyDatabaseFileName();
    if (dm.ValidateDatabase(viaServer ? 0 : 3, host, file)) return 1;

    ctx.Selected.DataDamagedMark = 1;
    if (!messageOff)
        ctx.Show(MsgKind::Error,
                 "データ検証の結果、このデータは破損している恐れがあります。\rデータのバックアップを行っている場合は、"
                 "適正な方法で破損前の状態へ戻して下さい。\rご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。");
    try {
        MarkDataListRow(ctx, dataPath, 1);
        TDataInfomation(ctx).SetStatus(dataPath, dsDamaged);
    } catch (const std::exception&) {
        // The damage has been found and shown; failing to mark it must not stop the caller.
    }
    return 0;
}

int RunDataCheck(TSessionContext& ctx, const std::string& host, const std::string& dataPath, int force, int messageOff) {
    if (force != 1 && ctx.DM().DataCheckSwitch != 1) return 1;
    return CheckDataSet(ctx, host, dataPath, messageOff);
}

bool ConnectCompany(TSessionContext& ctx, const std::string& host, const std::string& dataPath) {
    TDM& dm = ctx.DM();
    if (dm.fnAccDatConnected(host, dataPath)) return true;
    // Validating after a refused open would find the same refusal and mark a sound data set
    // damaged for good; only an error about the file's contents is worth the check.
    if (dm.ConnectFoundDamage()) {
        const TConnectionSettings& cs = ctx.Connection;
        RunDataCheck(ctx, host.empty() ? cs.ServerName : host, dataPath.empty() ? cs.SelectedDataPath : dataPath, 0, 1);
    }
    return false;
}
}  // namespace rendo
