#include "DataStateBox.h"

#include "ConnectionSettings.h"
#include "MessageBox.h"
#include "TDataInfomation.h"

namespace rendo {

void ShowDataStateBox(const std::string& folder, int32_t operatorCode, const std::string& operatorName,
                      const std::string& message) {
    const std::string text = "【データフォルダ】\r" + folder + "\r【オペレータ】\r" +
                             std::to_string(OperatorNumber(operatorCode, ConnectionSettings().GroupId)) +
                             "\r【オペレータ名】\r" + operatorName + "\r\r" + message;
    MessageBoxes().Show(MsgKind::Warning, text, {MsgButton::Ok}, "選択データの状態");
}

}  // namespace rendo
