#include "DataSetUse.h"

#include <exception>

#include "DataModule.h"
#include "DbErrorReport.h"
#include "TDataInfomation.h"

namespace rendo {

bool ConnectDataSetInUse(const std::string& host, const std::string& dataPath) {
    TDM& dm = DM();
    if (!dm.fnAccDatConnected(host, dataPath)) return false;
    try {
        TDataInfomation().MarkDataSet(dataPath, dsInUse, false);
        return true;
    } catch (const std::exception& e) {
        // Working on a data set that others are not told about would let two desks change it at once.
        ShowErrorDetail("データの使用状況を書き込めませんでした。", e.what());
        dm.AccDatDisconnect(dataPath);
        return false;
    }
}

void ReleaseDataSet(const std::string& dataPath, bool listUpdate) {
    TDM& dm = DM();
    if (dm.IBDatabaseDAT.Connected()) {
        try {
            TDataInfomation().MarkDataSet(dataPath, dsFree, listUpdate);
        } catch (const std::exception&) {
        }
    }
    dm.AccDatDisconnect(dataPath);
}

}  // namespace rendo
