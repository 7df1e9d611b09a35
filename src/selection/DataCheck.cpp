#include "DataCheck.h"

#include "ConnectionSettings.h"
#include "DataModule.h"
#include "Folders.h"
#include "MessageBox.h"
#include "SelectedData.h"
#include "TDataInfomation.h"

namespace rendo {

int CheckDataSet(const std::string& host, const std::string& dataPath, int messageOff) {
    TDM& dm = DM();
    const TConnectionSettings& cs = ConnectionSettings();
    SelectedData().DataDamagedMark = 0;
    // The server validates when the data is reached through one; stand-alone data is opened by the
    // engine inside this program, so it is validated locally whatever the host setting says.
    const bool viaServer = cs.DataPlaceMode != 0 && !host.empty() && host != "127.0.0.1";
    const std::string file = IncludeTrailingBackslash(NormalisePath(dataPath)) + dm.CompanyDatabaseFile();
    if (dm.ValidateDatabase(viaServer ? 0 : 3, host, file)) return 1;

    SelectedData().DataDamagedMark = 1;
    if (!messageOff)
        ShowMessage(MsgKind::Error,
                    "データ検証の結果、このデータは破損している恐れがあります。\rデータのバックアップを行っている場合は、"
                    "適正な方法で破損前の状態へ戻して下さい。\rご不明な点がございましたら、お問い合わせ先をご確認の上ご連絡下さい。");
    try {
        int rec = 0, child = 0;
        dm.FindDataListRec(dataPath, rec, child);
        if (rec > 0 && dm.IBDatabaseDEF.Connected()) {
            TTransactionScope scope(dm.IBTransactionDEF);
            TFbQuery q(dm.IBTransactionDEF, "IBSQLDEF");
            if (child == 0) {
                q.AddSQL("UPDATE DATALIST SET DATA_STATUS=1");
                q.AddSQL("WHERE REC=:REC");
            } else {
                q.AddSQL("UPDATE CHILD_DATALIST SET DATA_STATUS=1");
                q.AddSQL("WHERE REC=:REC AND ROWNO=:ROWNO");
                q.ParamByName("ROWNO").SetInteger(child);
            }
            q.ParamByName("REC").SetInteger(rec);
            q.ExecSQL();
            scope.Commit();
        }
        TDataInfomation().SetStatus(dataPath, dsDamaged);
    } catch (const std::exception&) {
        // The damage has been found and shown; failing to mark it must not stop the caller.
    }
    return 0;
}

}  // namespace rendo
