#include "DataStateRecovery.h"

#include <errno.h>

#include <iostream>

#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DataSyosaiInfo.h"
#include "TDataInfomation.h"

namespace rendo {

bool FreeStaleInUse(const std::string& workingPath, const TDataInfomationRec& rec) {
    const TConnectionSettings& cs = ConnectionSettings();
    // On a server the state comes from the server's own list of attachments, never from a file.
    if (cs.DataPlaceMode != 0 || rec.Status != dsInUse) return false;
    if (DM().AccDatHeldLocally(workingPath)) return false;
    if (!TDataInfomation().SetStatus(workingPath, dsFree)) return false;
    std::cerr << program_invocation_short_name << ": " << workingPath << ": marked in use by operator "
              << OperatorNumber(rec.OpCode, cs.GroupId) << " " << rec.OpName
              << ", but nobody has it open: left over from a run that ended abnormally, marked free again\n";
    return true;
}

TStateClear ClearDataState(const std::string& workingPath, TDataInfomationRec& rec) {
    const std::string& host = ConnectionSettings().ServerName;
    TDataInfomation info;
    info.ReadIniFile(host, workingPath, rec);
    if (rec.Status == dsFree) return TStateClear::AlreadyFree;
    if (!SyosaiRules(SyosaiFactsOf(rec, false)).ClearOffered) return TStateClear::NotAllowed;
    // A state is cleared when it was left behind, never under a program that still works on the
    // data set: "free" would let a second one in beside it.
    const bool held = ConnectionSettings().DataPlaceMode == 0
                          ? DM().AccDatHeldLocally(workingPath)
                          : DM().AccDatInConnection(1, host, true, workingPath);
    if (held) return TStateClear::HeldOpen;
    info.SetStatus(workingPath, dsFree);
    TDataInfomationRec after;
    info.ReadIniFile(host, workingPath, after);
    return after.Status == dsFree ? TStateClear::Cleared : TStateClear::Kept;
}

}  // namespace rendo
