#pragma once
#include <cstdint>
#include <string>

#include "SessionContext.h"

#include "TDataInfomationRec.h"

namespace rendo {

//! What the details of a data set let the operator change.
struct TSyosaiRules {
    bool NameReadOnly = true;
    bool ClearOffered = false;  // "データの状態をクリアする"
    bool OkShown = false;
    bool RebuildOffered = false;  // "F7:再構築"
};

//! The facts the rules depend on.
struct TSyosaiFacts {
    int Status = 0;
    bool HasCompanyName = false;
    bool SharedNotTaken = false;  // a shared line whose data has not been taken to this computer
    bool Named = false;           // the line of the data list has a name (it is no free row)
    bool FullRights = false;      // every operator may use every data set, or job level 9
    int32_t HolderOpCode = 0;     // operator holding the state
    int32_t OperatorCode = 0;     // the logged-on operator
    int32_t GroupId = 0;
};

TSyosaiRules SyosaiRules(const TSyosaiFacts& facts);

//! The facts of the data set described by `info` for the logged-on operator (the data module must
//! exist for the operator's rights to count).
TSyosaiFacts SyosaiFactsOf(TSessionContext& ctx, const TDataInfomationRec& info, bool sharedNotTaken, bool named);

//! The basic information of the details as shown, "設定なし" where nothing is set.
struct TSyosaiTexts {
    std::string Code, DataKind, Shougou, Kana, Nendo, Period, Tanto, Bumon, Siten, Siwake;
};

//! `rec` as the details show it; status 3 (locked) hides what the lock keeps from being read.
TSyosaiTexts SyosaiTexts(const TDataInfomationRec& rec);

//! The data kind of a data type and code type ("法人", "個人(一般)", ...; "設定なし" otherwise).
std::string DataKindName(int32_t dataType, int32_t codeType);

}  // namespace rendo
