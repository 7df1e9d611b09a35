#include "DataSetUse.h"

#include <exception>

#include "DataModule.h"
#include "DataCheck.h"
#include "DbErrorReport.h"
#include "TDataInfomation.h"

namespace rendo {

bool ConnectDataSetInUse(TSessionContext& ctx, const std::string& host, const std::string& dataPath) {
    TDM& dm = ctx.DM();
    if (!ConnectCompany(ctx, host, dataPath)) return false;
    try {
        TDataInfomation(ctx).MarkDataSet(dataPath, dsInUse, false);
        return true;
    } catch (const std::exception& e) {
        // Working on a data set that others are not told about would let two desks change it at once.
        ShowErrorDetail(ctx, "データの使用状況を書き込めませんでした。", e.what());
        dm.AccDatDisconnect(dataPath);
        return false;
    }
}

void ReleaseDataSet(TSessionContext& ctx, const std::string& dataPath, bool listUpdate) {
    TDM& dm = ctx.DM();
    if (dm.IBDatabaseDAT.Connected()) {
        try {
            TDataInfomation(ctx).MarkDataSet(dataPath, dsFree, listUpdate);
        } catch (const std::exception&) {
        }
    }
    dm.AccDatDisconnect(dataPath);
}

}  // namespace rendo
