/*
 * Shows a warning box titled "選択データの状態" listing the data folder, the holding operator's number and
 * name, and the reason the data set cannot be used.
 */
#include "DataStateBox.h"

#include "ConnectionSettings.h"
#include "MessageBox.h"
#include "TDataInfomation.h"

namespace rendo {

void ShowDataStateBox(TSessionContext& ctx, const std::string& folder, int32_t operatorCode, const std::string& operatorName,
                      const std::string& message) {
    ctx.Reporter().ShowFacts(
        MsgKind::Warning, "選択データの状態",
        {{"【データフォルダ】", folder},
         {"【オペレータ】", std::to_string(OperatorNumber(operatorCode, ctx.Connection.GroupId))},
         {"【オペレータ名】", operatorName}},
        message);
}

}  // namespace rendo
