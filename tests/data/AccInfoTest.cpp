/*
 * Tests the data module's fnGetAccInfo on company databases built from sample data sets, checking
 * what it puts in ctx.Selected.AccInf: company name and data type, year start and end, cell range
 * and month counts, department count, earlier years, and the codes of fixed accounts for
 * corporations, individuals and medical corporations. Each test opens one sample through
 * OpenSample before asking. The last test deletes the basic row and checks the message shown and
 * that the earlier information stays.
 */
#include <gtest/gtest.h>

#include "CompanyWriter.h"
#include "DataModuleFixture.h"
#include "SampleCharts.h"
#include "SampleDataSets.h"

namespace rendo {
namespace {

using namespace std::chrono;

//! The system database of the fixture, and company databases of the small sample data sets.
class AccInfoTest : public test::DataModuleFixture {
protected:
    // Only the system file is built here; each company database comes from OpenSample instead of
    // the fixture's schema.
    void BuildDatabases() override { test::CreateSystemFile(ctx.Connection.SysDir + "/rwaccdef.fdb"); }

    //! Writes sample data set `index` (without its journal, which the basic information does not
    //! read) into its own folder and opens it through the data module.
    void OpenSample(size_t index) {
        // static, so the sample sets are built once and shared by every test in this file.
        static const std::vector<TSampleDataSet> sets = SampleDataSets(7, false, {10011, 10012});
        const TSampleDataSet& set = sets.at(index);
        // Each sample gets its own folder, for example index 2 goes to DATA/1002.
        const std::string folder = dir.File("DATA/" + std::to_string(1000 + index));
        std::filesystem::create_directories(folder);
        TFbDatabase db("setup");
        CreateCompanyDatabase(db, folder + "/rwacc.fdb", set.company.chart, TDbLogin{test::kTestUser, test::kTestPassword});
        WriteSampleCompany(db, set.company, [](TSampleEntry&) { return false; });
        // The setup attachment is closed before the data module attaches to the same file.
        db.Disconnect();
        // An ASSERT failure here returns only from this helper, so the calling test goes on to its
        // own checks.
        ASSERT_TRUE(dm->fnAccDatConnected({}, folder));
    }
    const TACCINF& Info() const { return ctx.Selected.AccInf; }
};

TEST_F(AccInfoTest, CorporationWithAnAprilToMarchYear) {
    OpenSample(0);
    ASSERT_TRUE(dm->fnGetAccInfo());
    const TACCINF& a = Info();
    EXPECT_EQ(a.SHOUGOU, "サンプル商事株式会社");
    EXPECT_EQ(a.DATATYPE, 1);
    EXPECT_EQ(a.DataTypeName, "法人");
    EXPECT_EQ(a.CodeTypeName, "");
    EXPECT_EQ(a.KISHU, 2024y / April / 1);
    EXPECT_EQ(a.KIMATU, 2025y / March / 31);
    EXPECT_EQ(a.StartCell, 0);
    EXPECT_EQ(a.EndCell, 15);
    EXPECT_EQ(a.YearMonths, 11);
    EXPECT_EQ(a.BumonCount, 4);
    EXPECT_EQ(a.NendoKISHU[1], 2023y / April / 1);  // zKISHU as recorded
    EXPECT_FALSE(a.MedicalMode);
    EXPECT_FALSE(a.GenkinKamoku.KCODE.empty());
    EXPECT_EQ(a.GenkinKamoku.USERCODE, "111");
    EXPECT_EQ(a.TegataUSERCODE[0], "121");
    EXPECT_EQ(a.TegataUSERCODE[1], "213");
    EXPECT_EQ(a.TegataUSERCODE[2], "214");
    EXPECT_FALSE(a.TegataKCODE[2].empty());
    EXPECT_TRUE(a.JigyounusiKasiKamoku.KCODE.empty());
    EXPECT_TRUE(a.MotoirekinKamoku.USERCODE.empty());
    EXPECT_EQ(a.TotalName5580, "材料費");
    EXPECT_EQ(a.KobetuGenkaName, "個別原価");
    EXPECT_GT(a.DataVerMajor, 0);
    // A successful call leaves no transaction open and shows no message.
    EXPECT_FALSE(dm->IBTransactionDAT.Active());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(AccInfoTest, FirstShortYearWithoutAPreviousYearOnRecord) {
    OpenSample(1);
    ASSERT_TRUE(dm->fnGetAccInfo());
    const TACCINF& a = Info();
    EXPECT_EQ(a.StartCell, 0);
    EXPECT_EQ(a.EndCell, 7);
    // With no previous year on record the earlier years still run one year back each: October 2023
    // to September 2024, then from October 2022.
    EXPECT_EQ(a.zKISHU, kZeroDate);
    EXPECT_EQ(a.NendoKISHU[1], 2023y / October / 1);
    EXPECT_EQ(a.NendoKIMATU[1], 2024y / September / 30);
    EXPECT_EQ(a.NendoKISHU[2], 2022y / October / 1);
}

TEST_F(AccInfoTest, BookkeepingThatStartsInTheFourthMonth) {
    OpenSample(2);
    ASSERT_TRUE(dm->fnGetAccInfo());
    // Month 4 as the first month gives StartCell 4 and three entry months.
    EXPECT_EQ(Info().KAISINO, 4);
    EXPECT_EQ(Info().StartCell, 4);
    EXPECT_EQ(Info().EndCell, 15);
    EXPECT_EQ(Info().EntryMonths, 3);
}

TEST_F(AccInfoTest, IndividualsHaveTheOwnerAccountsAndNoBillAccounts) {
    OpenSample(4);  // code type 2
    ASSERT_TRUE(dm->fnGetAccInfo());
    const TACCINF& a = Info();
    EXPECT_EQ(a.DATATYPE, 2);
    EXPECT_EQ(a.CodeTypeName, "不動産");
    EXPECT_FALSE(a.JigyounusiKasiKamoku.KCODE.empty());
    EXPECT_FALSE(a.JigyounusiKariKamoku.KCODE.empty());
    EXPECT_FALSE(a.MotoirekinKamoku.USERCODE.empty());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(a.TegataKCODE[i].empty());
    EXPECT_TRUE(a.SyokutiKamoku.KCODE.empty());  // not among the individual chart's fixed accounts
}

TEST_F(AccInfoTest, MedicalCorporationTakesItsOwnCarriedForwardAccount) {
    OpenSample(7);
    ASSERT_TRUE(dm->fnGetAccInfo());
    const TACCINF& a = Info();
    EXPECT_TRUE(a.MedicalMode);
    EXPECT_TRUE(dm->IsMedicalMode());
    EXPECT_EQ(a.KurikosiRiekiKamoku.USERCODE, "931");
    EXPECT_FALSE(a.SyouyoHikiateKamoku.KCODE.empty());
}

TEST_F(AccInfoTest, AMissingBasicRowIsReportedAndTheLastInformationStays) {
    OpenSample(2);
    ASSERT_TRUE(dm->fnGetAccInfo());
    // The row is deleted through a separate attachment, so the data module only meets the loss on
    // its next call.
    Exec(dm->IBDatabaseDAT.DatabaseName(), "DELETE FROM ACCDEF1");
    EXPECT_FALSE(dm->fnGetAccInfo());
    // KAISINO is still 4 from the first call, so a failed call keeps the last information.
    EXPECT_EQ(Info().KAISINO, 4);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "基本情報の取得に失敗しました。\r\r\r[詳細情報]\rIBXエラーコード:0\r基本設定(ACCDEF1)のレコードが見つかりませんでした。\r ");
    // The transaction is closed on the failure path as well.
    EXPECT_FALSE(dm->IBTransactionDAT.Active());
}

}  // namespace
}  // namespace rendo
