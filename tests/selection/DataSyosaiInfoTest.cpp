/*
 * Checks the rules and texts behind the data details: SyosaiRules turns a TSyosaiFacts record into
 * which controls are read-only, offered or shown, SyosaiTexts formats a TDataInfomationRec for
 * display, and DataKindName names the kind of data from its type and code type. Each test runs a
 * table of cases and tags every failure with the case's inputs, so the failing row can be found.
 */
#include "DataSyosaiInfo.h"

#include <gtest/gtest.h>

using namespace rendo;

namespace {

// Operator codes carry the group as group times 10000 plus the login code, so kMe is 100000012 and
// kOther is 100000011: same group, different login part.
constexpr int32_t kGroup = 10000;
constexpr int32_t kMe = kGroup * 10000 + 12;
constexpr int32_t kOther = kGroup * 10000 + 11;

}  // namespace

TEST(DataSyosaiInfoTest, WhatTheDetailsLetTheOperatorChange) {
    struct Case {
        int status;
        bool hasName, sharedNotTaken, fullRights;
        int32_t holder;
        bool readOnly, clear, ok;
    } cases[] = {
        // status, name, shared-not-taken, full rights, holder -> read-only, clear offered, OK shown
        {1, true, false, false, 0, false, false, true},
        {2, true, false, false, kOther, false, false, true},
        {2, true, false, true, kOther, false, true, true},
        {2, true, false, false, kMe, false, true, true},
        {2, true, false, false, 12, false, true, true},  // the holder compared without the group part
        {3, true, false, false, kOther, true, false, false},
        {3, true, false, true, kOther, true, true, true},
        {0, true, false, true, 0, true, true, false},
        {10, true, false, true, kMe, false, false, false},
        {1, false, false, true, 0, true, false, false},
        {1, true, true, true, 0, true, false, false},
    };
    // Only the row's facts change; the operator's own code and group are the same in every row, so
    // the holder column alone decides whether this operator holds the data set.
    for (const auto& c : cases) {
        TSyosaiFacts f;
        f.Status = c.status;
        f.HasCompanyName = c.hasName;
        f.SharedNotTaken = c.sharedNotTaken;
        f.FullRights = c.fullRights;
        f.HolderOpCode = c.holder;
        f.OperatorCode = kMe;
        f.GroupId = kGroup;
        const TSyosaiRules r = SyosaiRules(f);
        const std::string at = "status " + std::to_string(c.status) + " holder " + std::to_string(c.holder);
        EXPECT_EQ(r.NameReadOnly, c.readOnly) << at;
        EXPECT_EQ(r.ClearOffered, c.clear) << at;
        EXPECT_EQ(r.OkShown, c.ok) << at;
    }
}

// The rebuild is offered for a named line whose data is here: local, or shared and taken; the
// state of the data set does not matter, a damaged one is what it is most wanted for.
TEST(DataSyosaiInfoTest, RebuildIsOfferedForANamedLineWhoseDataIsHere) {
    struct Case {
        bool named, sharedNotTaken;
        int status;
        bool offered;
    } cases[] = {{true, false, 1, true}, {true, false, 10, true}, {true, false, 3, true},
                 {false, false, 1, false}, {true, true, 1, false}};
    // HasCompanyName is true in every row, so only the named flag, the shared flag and the status
    // vary; a named local line gets the offer with status 1, 10 or 3 alike.
    for (const auto& c : cases) {
        TSyosaiFacts f;
        f.Status = c.status;
        f.HasCompanyName = true;
        f.Named = c.named;
        f.SharedNotTaken = c.sharedNotTaken;
        EXPECT_EQ(SyosaiRules(f).RebuildOffered, c.offered) << c.named << c.sharedNotTaken << c.status;
    }
}

// A default record shows "設定なし" for the name, the term and the journal count; with Bumon 2 and
// BumonCnt 4 the text is "全科目に4部門設定", and Bumon 1 turns it into "損益のみに4部門設定".
TEST(DataSyosaiInfoTest, BasicInformationAsShown) {
    TDataInfomationRec rec;
    EXPECT_EQ(SyosaiTexts(rec).Shougou, "設定なし");
    EXPECT_EQ(SyosaiTexts(rec).Nendo, "設定なし");
    EXPECT_EQ(SyosaiTexts(rec).Siwake, "設定なし");
    rec.DataKbn = 2;
    rec.CodeKbn = 3;
    rec.Nendo = 5;
    rec.Kishu = "2024/01/01";
    rec.Kimatu = "2024/12/31";
    rec.Bumon = 2;
    rec.BumonCnt = 4;
    rec.Siten = 1;
    rec.SitenCnt = 3;
    rec.Siwake = 120;
    rec.Kana = "ｻﾝﾌﾟﾙ";
    TSyosaiTexts t = SyosaiTexts(rec);
    EXPECT_EQ(t.DataKind, "個人(クリニック)");
    EXPECT_EQ(t.Nendo, "5期");
    EXPECT_EQ(t.Period, "2024/01/01 ～ 2024/12/31");
    EXPECT_EQ(t.Bumon, "全科目に4部門設定");
    EXPECT_EQ(t.Siten, "3支店設定");
    EXPECT_EQ(t.Siwake, "120件");
    rec.Bumon = 1;
    EXPECT_EQ(SyosaiTexts(rec).Bumon, "損益のみに4部門設定");
    rec.Status = 3;  // locked: what the lock keeps unread is not shown
    t = SyosaiTexts(rec);
    // Under the lock the journal count keeps its unit, giving "-件" rather than "-".
    EXPECT_EQ(t.Kana, "-");
    EXPECT_EQ(t.Bumon, "-");
    EXPECT_EQ(t.Siten, "-");
    EXPECT_EQ(t.Siwake, "-件");
}

// Types 1 and 3 name a kind only with code type 1, and type 2 only with code types 1 to 4; any
// other pair, zeros included, gives "設定なし".
TEST(DataSyosaiInfoTest, DataKindByTypeAndCodeType) {
    struct Case {
        int type, code;
        const char* name;
    } cases[] = {{1, 1, "法人"},        {2, 1, "個人(一般)"},     {2, 2, "個人(不動産)"}, {2, 3, "個人(クリニック)"},
                 {2, 4, "個人(農業)"}, {3, 1, "医療法人"},      {1, 2, "設定なし"},     {3, 2, "設定なし"},
                 {2, 5, "設定なし"},   {0, 0, "設定なし"}};
    for (const auto& c : cases) EXPECT_EQ(DataKindName(c.type, c.code), c.name) << c.type << "/" << c.code;
}
