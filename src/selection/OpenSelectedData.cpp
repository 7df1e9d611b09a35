#include "OpenSelectedData.h"

#include "CompareVersion.h"
#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DataSetUse.h"
#include "MessageBox.h"
#include "SelectedData.h"

namespace rendo {
namespace {

constexpr const char* kChooseAgain = "データ選択画面を開き、別のデータを選択しますか？";

//! Asks whether to choose again; a "no" leaves nothing selected.
TOpenResult AskChooseAgain(const std::string& text) {
    if (ShowMessage(MsgKind::Confirmation, text, {MsgButton::Ok, MsgButton::Cancel}) == MsgButton::Ok)
        return TOpenResult::ChooseAgain;
    ConnectionSettings().SelectedDataPath.clear();
    return TOpenResult::Cancelled;
}

}  // namespace

TOpenResult OpenSelectedData(const std::string& minimumVersion, bool& connected) {
    TDM& dm = DM();
    TConnectionSettings& cs = ConnectionSettings();
    const std::string path = cs.SelectedDataPath;
    connected = ConnectDataSetInUse(cs.ServerName, path);
    if (!connected)
        return AskChooseAgain(std::string("データの接続に失敗しました。\r") + kChooseAgain + "\r");
    if (!dm.fnGetAccInfo())
        return AskChooseAgain(std::string("データの接続に失敗しました。\r") + kChooseAgain + "\r");

    auto release = [&] {
        ReleaseDataSet(path);
        connected = false;
    };
    if (!dm.IsDataPermitted()) {
        release();
        return AskChooseAgain(std::string("このデータを扱う権限がありません。\r") + kChooseAgain + "\r");
    }
    SelectedData().DataVersionText = dm.fnGetDataBaseVer();
    if (!CompareVersion(SelectedData().DataVersionText, minimumVersion)) {
        release();
        return AskChooseAgain("このプログラムで処理できるデータバージョンに達していません。\rデータバージョン:" + minimumVersion +
                              "以降のデータを選択して下さい。\r\r" + kChooseAgain + "\r");
    }
    return TOpenResult::Opened;
}

}  // namespace rendo
