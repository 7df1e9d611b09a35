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
TOpenResult AskChooseAgain(TSessionContext& ctx, const std::string& text) {
    if (ctx.Show(MsgKind::Confirmation, text, {MsgButton::Ok, MsgButton::Cancel}) == MsgButton::Ok)
        return TOpenResult::ChooseAgain;
    ctx.Connection.SelectedDataPath.clear();
    return TOpenResult::Cancelled;
}

}  // namespace

TOpenResult OpenSelectedData(TSessionContext& ctx, const std::string& minimumVersion, bool& connected) {
    TDM& dm = ctx.DM();
    TConnectionSettings& cs = ctx.Connection;
    const std::string path = cs.SelectedDataPath;
    connected = ConnectDataSetInUse(ctx, cs.ServerName, path);
    if (!connected)
        return AskChooseAgain(ctx, std::string("データの接続に失敗しました。\r") + kChooseAgain + "\r");
    if (!dm.fnGetAccInfo())
        return AskChooseAgain(ctx, std::string("データの接続に失敗しました。\r") + kChooseAgain + "\r");

    auto release = [&] {
        ReleaseDataSet(ctx, path);
        connected = false;
    };
    if (!dm.IsDataPermitted()) {
        release();
        return AskChooseAgain(ctx, std::string("このデータを扱う権限がありません。\r") + kChooseAgain + "\r");
    }
    ctx.Selected.DataVersionText = dm.fnGetDataBaseVer();
    if (!CompareVersion(ctx.Selected.DataVersionText, minimumVersion)) {
        release();
        return AskChooseAgain(ctx, "このプログラムで処理できるデータバージョンに達していません。\rデータバージョン:" + minimumVersion +
                              "以降のデータを選択して下さい。\r\r" + kChooseAgain + "\r");
    }
    return TOpenResult::Opened;
}

}  // namespace rendo
