#include "DataStateRecovery.h"

#include <errno.h>

#include <iostream>

#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DataSyosaiInfo.h"
#include "TDataInfomation.h"
#include "TerminalText.h"
#include "Translation.h"

namespace rendo {

bool FreeStaleInUse(TSessionContext& ctx, const std::string& workingPath, const TDataInfomationRec& rec) {
    const TConnectionSettings& cs = ctx.Connection;
    // On a server the state comes from the server's own list of attachments, never from a file.
    if (cs.DataPlaceMode != 0 || rec.Status != dsInUse) return false;
    if (ctx.DM().AccDatHeldLocally(workingPath)) return false;
    if (!TDataInfomation(ctx).SetStatus(workingPath, dsFree)) return false;
    std::cerr << program_invocation_short_name << ": " << ShownInTerminal(workingPath) << ": "
              << Fill(Tr("marked in use by operator %1 %2, but nobody has it open: left over from a run that ended "
                         "abnormally, marked free again"),
                      {std::to_string(OperatorNumber(rec.OpCode, cs.GroupId)), ShownInTerminal(rec.OpName)})
              << "\n";
    return true;
}

TStateClear ClearDataState(TSessionContext& ctx, const std::string& workingPath, TDataInfomationRec& rec) {
    const std::string& host = ctx.Connection.ServerName;
    TDataInfomation info(ctx);
    info.ReadIniFile(host, workingPath, rec);
    if (rec.Status == dsFree) return TStateClear::AlreadyFree;
    if (!SyosaiRules(SyosaiFactsOf(ctx, rec, false, false)).ClearOffered) return TStateClear::NotAllowed;
    // A state is cleared when it was left behind, never under a program that still works on the
    // data set: "free" would let a second one in beside it.
    const bool held = ctx.Connection.DataPlaceMode == 0
                          ? ctx.DM().AccDatHeldLocally(workingPath)
                          : ctx.DM().AccDatInConnection(1, host, true, workingPath);
    if (held) return TStateClear::HeldOpen;
    info.SetStatus(workingPath, dsFree);
    TDataInfomationRec after;
    info.ReadIniFile(host, workingPath, after);
    return after.Status == dsFree ? TStateClear::Cleared : TStateClear::Kept;
}

}  // namespace rendo
