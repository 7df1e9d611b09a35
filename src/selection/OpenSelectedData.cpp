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
constexpr const char* kLongYear = "会計期間が12ヶ月を超えるデータは連動できません。";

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

    // The question comes first and the data set is released after it: while the user reads why,
    // the data set is still the one shown as in use.
    auto refuse = [&](const std::string& text) {
        const TOpenResult answer = AskChooseAgain(ctx, text);
        ReleaseDataSet(ctx, path);
        connected = false;
        return answer;
    };
    if (!dm.IsDataPermitted()) return refuse(std::string("このデータを扱う権限がありません。\r") + kChooseAgain + "\r");
    ctx.Selected.DataVersionText = dm.fnGetDataBaseVer();
    if (!CompareVersion(ctx.Selected.DataVersionText, minimumVersion))
        return refuse("このプログラムで処理できるデータバージョンに達していません。\rデータバージョン:" + minimumVersion +
                      "以降のデータを選択して下さい。\r\r" + kChooseAgain + "\r");
    // The period panel has twelve months and four adjustment periods; months 13 to 15 of a longer
    // year have no cell, and a file for such a year would name a period that makes no sense.
    if (ctx.Selected.AccInf.EndCell < 0)
        return refuse(std::string(kLongYear) + "\r" + kChooseAgain + "\r");
    return TOpenResult::Opened;
}

}  // namespace rendo
