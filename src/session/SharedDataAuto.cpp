/*
 * Takes a shared data set onto this computer before use and sends it back afterwards when
 * automatic handling is on. Both functions act only in data place mode 0, and only for data that
 * ConvLocalPathToSharePath reports on a network drive. Take proceeds only when the shared lock
 * flag is 0, and return only when it is 1. Each returns 1 when there is nothing for it to do and 0
 * after a refusal or failure it has shown; otherwise the value comes from the list's take or
 * return call. The progress view's animation is stopped before a failure inside it is shown.
 */
#include "SharedDataAuto.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>

#include "ConnectionSettings.h"
#include "DataCheck.h"
#include "DataModule.h"
#include "MessageBox.h"
#include "SelectedData.h"
#include "TDataSentakuListCtl.h"

namespace rendo {

int AutoTakeSharedData(TSessionContext& ctx, bool automatic, const TProgressView& progress) {
    const TConnectionSettings& cs = ctx.Connection;
    if (cs.DataPlaceMode != 0) return 1;
    TDataSentakuListCtl list(ctx);
    std::string sharePath;
    int32_t kyoyuLock = 0, netDrive = 0;
    // A failed conversion is shown as a warning and gives 0, and the message says the data
    // selection screen opens.
    if (!list.ConvLocalPathToSharePath(cs.SelectedDataPath, sharePath, kyoyuLock, netDrive)) {
        ctx.Show(MsgKind::Warning, "共有データパスの変換に失敗しました。データ選択画面を開きます。");
        return 0;
    }
    // Not on a network drive, or already taken: the data can be used as it is.
    if (netDrive != 1 || kyoyuLock != 0) return 1;
    if (!automatic) {
        ctx.Show(MsgKind::Warning, "このデータは共有取得が行われていません。データ選択画面を開きます。");
        return 0;
    }
    TDataSentakuRec row;
    int result = 0;
    {
        TProgressScope busy(progress, "共有データ受信中", "共有データから受信中…");
        try {
            list.ReadSharedRow(cs.SelectedDataPath, row);
            result = list.TakeSharedData(row, true);
        } catch (const std::exception& e) {
            busy.StopAnimation();
            ctx.Show(MsgKind::Warning, e.what());
            return 0;
        }
    }
    // Results other than 0 and 1 from TakeSharedData are passed through unchanged.
    if (result != 0 && result != 1) return result;
    std::error_code ec;
    // A result of 1 counts only if the company database file now exists in the selected path. A
    // filesystem error is caught in ec and counts as the file missing.
    if (result == 1 && std::filesystem::is_regular_file(cs.SelectedDataPath + "/" + CompanyDatabaseFileName(), ec))
        return 1;
    // The row's local path is remembered before the information box, which names the share path,
    // and 0 is returned.
    ctx.Selected.PreviousDataPath = row.Row.LocalPath;
    ctx.Reporter().Show(MsgKind::Information,
                        "共有サーバーが起動していない、接続が切断されている または 共有サーバー上のデータ領域が削除された可能性があります。\r"
                        "共有データパス: " + sharePath,
                        {MsgButton::Ok}, "情報");
    return 0;
}

int AutoReturnSharedData(TSessionContext& ctx, bool automatic, const TProgressView& progress) {
    const TConnectionSettings& cs = ctx.Connection;
    if (cs.DataPlaceMode != 0 || cs.SelectedDataPath.empty()) return 1;
    // A data set marked damaged is never returned automatically, and no message is shown.
    if (ctx.Selected.DataDamagedMark == 1) return 0;
    // Unlike taking, a manual setting returns 1 without a message.
    if (!automatic) return 1;
    TDataSentakuListCtl list(ctx);
    std::string sharePath;
    int32_t kyoyuLock = 0, netDrive = 0;
    if (!list.ConvLocalPathToSharePath(cs.SelectedDataPath, sharePath, kyoyuLock, netDrive)) {
        ctx.Show(MsgKind::Warning, "共有データパスの変換に失敗しました。共有データの自動保管は行えませんでした。");
        return 0;
    }
    if (netDrive != 1 || kyoyuLock != 1) return 1;
    TProgressScope busy(progress, "共有データ送信中", "共有データへ送信中…");
    try {
        TDataSentakuRec row;
        list.ReadSharedRow(cs.SelectedDataPath, row);
        bool damaged = RunDataCheck(ctx, cs.ServerName, row.Row.LocalPath, 0, 1) == 0;
        for (const TDataListRec& child : row.Children)
            damaged = RunDataCheck(ctx, cs.ServerName, child.LocalPath, 0, 1) == 0 || damaged;
        if (damaged) {
            busy.StopAnimation();
            ctx.Reporter().Show(MsgKind::Information,
                                "合算・分散データに破損したデータが存在するため、共有データの自動保管を中止します。\r"
                                "データのバックアップを行っている場合は、適正な方法で破損前の状態へ戻して下さい。",
                                {MsgButton::Ok}, "情報");
            return 0;
        }
        // ReturnSharedData's result is returned as it is.
        return list.ReturnSharedData(row, true);
    } catch (const std::exception& e) {
        busy.StopAnimation();
        ctx.Show(MsgKind::Warning, e.what());
        return 0;
    }
}

}  // namespace rendo
