/*
 * Decides what the data details window offers and prepares its texts. SyosaiFactsOf collects the
 * facts from the data information, the connection and the data module. SyosaiRules turns those
 * facts into the choices the window offers, and ClearDataState applies the same rules without the
 * window. SyosaiTexts formats each field of the data information, showing "設定なし" wherever a value
 * is empty or zero.
 */
#include "DataSyosaiInfo.h"

#include "ConnectionSettings.h"
#include "DataModule.h"
#include "TDataInfomation.h"

namespace rendo {
namespace {

constexpr const char* kNotSet = "設定なし";

std::string OrNotSet(const std::string& text) { return text.empty() ? kNotSet : text; }
std::string OrNotSet(int32_t value, const std::string& text) { return value == 0 ? kNotSet : text; }

}  // namespace

TSyosaiRules SyosaiRules(const TSyosaiFacts& f) {
    TSyosaiRules r;
    // The name cannot be edited without information or a company name, under a data lock, or on a
    // shared data set that is not taken.
    r.NameReadOnly = f.Status == dsNoInfo || f.Status == dsDataLock || !f.HasCompanyName || f.SharedNotTaken;
    // The holder is compared by operator number within the group, so a holder code of 0 never
    // counts as the current operator.
    const bool holder = f.HolderOpCode != 0 &&
                        OperatorNumber(f.HolderOpCode, f.GroupId) == OperatorNumber(f.OperatorCode, f.GroupId);
    r.ClearOffered = f.Status != dsFree && f.Status != dsDamaged && (f.FullRights || holder);
    // This platform has no input method state to ask, so the key is never taken by Japanese input.
    r.RebuildOffered = f.Named && !f.SharedNotTaken;
    // For example, a data-locked set: the name is read-only, so OK appears only when clearing is
    // offered, that is, to full rights or the holder.
    r.OkShown = !(r.NameReadOnly && !r.ClearOffered) && f.Status != dsNoInfo && f.Status != dsDamaged;
    return r;
}

TSyosaiFacts SyosaiFactsOf(TSessionContext& ctx, const TDataInfomationRec& info, bool sharedNotTaken, bool named) {
    const TConnectionSettings& cs = ctx.Connection;
    // Without a data module there are never full rights.
    const TDM* dm = ctx.HasDM() ? &ctx.DM() : nullptr;
    TSyosaiFacts facts;
    facts.Status = info.Status;
    facts.HasCompanyName = !info.Shougou.empty();
    facts.SharedNotTaken = sharedNotTaken;
    facts.Named = named;
    facts.FullRights = dm && (dm->StandAloneSwitch == 1 || dm->JobLevel == 9);
    facts.HolderOpCode = info.OpCode;
    facts.OperatorCode = cs.OperatorCode;
    facts.GroupId = cs.GroupId;
    return facts;
}

std::string DataKindName(int32_t dataType, int32_t codeType) {
    if (dataType == 1 && codeType == 1) return "法人";
    if (dataType == 2) {
        switch (codeType) {
            case 1: return "個人(一般)";
            case 2: return "個人(不動産)";
            case 3: return "個人(クリニック)";
            case 4: return "個人(農業)";
        }
    }
    if (dataType == 3 && codeType == 1) return "医療法人";
    return kNotSet;
}

TSyosaiTexts SyosaiTexts(const TDataInfomationRec& rec) {
    TSyosaiTexts t;
    t.Code = OrNotSet(rec.Code);
    t.DataKind = DataKindName(rec.DataKbn, rec.CodeKbn);
    t.Shougou = OrNotSet(rec.Shougou);
    t.Kana = OrNotSet(rec.Kana);
    t.Nendo = OrNotSet(rec.Nendo, std::to_string(rec.Nendo) + "期");
    // When only one end of the period is set, the range is still shown with one side empty.
    t.Period = rec.Kishu.empty() && rec.Kimatu.empty() ? kNotSet : rec.Kishu + " ～ " + rec.Kimatu;
    t.Tanto = OrNotSet(rec.Tanto, std::to_string(rec.Tanto));
    switch (rec.Bumon) {
        case 1: t.Bumon = "損益のみに" + std::to_string(rec.BumonCnt) + "部門設定"; break;
        case 2: t.Bumon = "全科目に" + std::to_string(rec.BumonCnt) + "部門設定"; break;
        default: t.Bumon = kNotSet;
    }
    t.Siten = rec.Siten == 1 ? std::to_string(rec.SitenCnt) + "支店設定" : kNotSet;
    t.Siwake = OrNotSet(rec.Siwake, std::to_string(rec.Siwake) + "件");
    // A locked data set shows dashes in place of its kana, department, branch and entry count.
    if (rec.Status == dsDataLock) {
        t.Kana = t.Bumon = t.Siten = "-";
        t.Siwake = "-件";
    }
    return t;
}

}  // namespace rendo
