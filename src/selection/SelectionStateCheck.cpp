#include "SelectionStateCheck.h"

#include "CompanyFiles.h"
#include "DataCheck.h"
#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DataStateBox.h"
#include "DataStateRecovery.h"
#include "MessageBox.h"
#include "SelectedData.h"
#include "TDataInfomation.h"

namespace rendo {

TSelectState CheckDataSelectable(TSessionContext& ctx, const std::string& workingPath) {
    const TConnectionSettings& cs = ctx.Connection;
    try {
        switch (FindCompanyDatabase(ctx, workingPath)) {
            case TCompanyDatabaseFound::Yes: break;
            case TCompanyDatabaseFound::No:
                ctx.Show(MsgKind::Warning, "このフォルダには財務データがありません。\r");
                return TSelectState::NoDatabase;
            // The server's error has been shown: the folder is not known to be empty.
            case TCompanyDatabaseFound::Unknown: return TSelectState::Refused;
        }
        TDataInfomation info(ctx);
        TDataInfomationRec rec;
        info.ReadIniFile(cs.ServerName, workingPath, rec);
        const bool onServer = cs.DataPlaceMode == 1 || cs.DataPlaceMode == 2;
        if (rec.Status == dsFree || (onServer && rec.Status == dsInUse)) return TSelectState::Selectable;
        if (FreeStaleInUse(ctx, workingPath, rec)) return TSelectState::Selectable;
        // No information means the data set could not be reached, which its error message said; a
        // damaged one is refused without the state box as well, as the accounting product does
        // (the list shows it red, and the data check that marked it said why).
        if (rec.Status == dsNoInfo || rec.Status == dsDamaged) return TSelectState::Refused;
        std::string message = "このデータは、" + DataStatusName(rec.Status) + "のため処理が行えません。";
        if (rec.Status == dsInUse)
            message += "\r前回、異常終了した場合は情報ボタンを押してデータの状態をクリアして下さい。";
        ShowDataStateBox(ctx, workingPath, rec.OpCode, rec.OpName, message);
        return TSelectState::Refused;
    } catch (const std::exception&) {
        return RunDataCheck(ctx, cs.ServerName, workingPath, 0, 0) == 0 ? TSelectState::Damaged : TSelectState::Refused;
    }
}

bool ChooseDataLine(TSessionContext& ctx, TDataListRec& line) {
    TConnectionSettings& cs = ctx.Connection;
    if (line.DataStatus != 0 || line.LocalPath.empty()) return false;
    const bool sharedNotTaken = cs.DataPlaceMode == 0 && line.NetDrive == 1 && line.KyoyuLock == 0;
    if (sharedNotTaken && ctx.Selected.SharedAutoMode == 0) {
        ctx.Show(MsgKind::Information, "このデータは、共有サーバーに保管されています。\r共有取得を実行してから選択して下さい。");
        return false;
    }
    // Shared data still to be taken has no working copy yet: its shared copy is what is checked.
    const TSelectState state = CheckDataSelectable(ctx, sharedNotTaken ? line.DataPath : line.LocalPath);
    if (state == TSelectState::Damaged) line.DataStatus = 1;
    if (state != TSelectState::Selectable) return false;
    cs.SelectedDataPath = line.LocalPath;
    ctx.Selected.SelectedListPath = line.DataPath;
    return true;
}

}  // namespace rendo
