/*
 * Maps a data status number to its display text; 0 and 1 both show a dash, and any value outside 0
 * to 10 shows "状態不明".
 */
#include "TDataInfomationRec.h"

namespace rendo {

std::string DataStatusName(int status) {
    switch (status) {
    case 0:
    case 1: return "－";
    case 2: return "使用中";
    case 3: return "データロック中";
    case 4: return "保存中";
    case 5: return "復元中";
    case 6: return "コピー中";
    case 7: return "貼り付け中";
    case 8: return "削除中";
    case 9: return "新規作成中";
    case 10: return "破損";
    default: return "状態不明";
    }
}

}  // namespace rendo
