#include "SelectionStateCheck.h"

#include "CompanyFiles.h"
#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DataStateBox.h"
#include "MessageBox.h"
#include "TDataInfomation.h"

namespace rendo {

TSelectState CheckDataSelectable(const std::string& workingPath) {
    const TConnectionSettings& cs = ConnectionSettings();
    try {
        if (!HasCompanyDatabase(workingPath)) {
            ShowMessage(MsgKind::Warning, "このフォルダには財務データがありません。\r");
            return TSelectState::NoDatabase;
        }
        TDataInfomation info;
        TDataInfomationRec rec;
        info.ReadIniFile(cs.ServerName, workingPath, rec);
        const bool onServer = cs.DataPlaceMode == 1 || cs.DataPlaceMode == 2;
        if (rec.Status == dsFree || (onServer && rec.Status == dsInUse)) return TSelectState::Selectable;
        if (rec.Status == dsNoInfo || rec.Status == dsDamaged) return TSelectState::Refused;
        std::string message = "このデータは、" + DataStatusName(rec.Status) + "のため処理が行えません。";
        if (rec.Status == dsInUse)
            message += "\r前回、異常終了した場合は情報ボタンを押してデータの状態をクリアして下さい。";
        ShowDataStateBox(workingPath, rec.OpCode, rec.OpName, message);
        return TSelectState::Refused;
    } catch (const std::exception&) {
        return DM().RunDataCheck(cs.ServerName, workingPath, 0, 0) == 0 ? TSelectState::Damaged : TSelectState::Refused;
    }
}

}  // namespace rendo
