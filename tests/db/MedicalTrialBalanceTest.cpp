/*
 * Checks that the medical trial-balance procedures agree with each other on one sample company
 * database, which is built once for the suite and only read by the tests. Each query runs in its
 * own snapshot transaction and keeps only account rows, keyed by internal account code. The tests
 * compare the sixteen period columns between procedures: business categories against facilities, a
 * facility group against the sum of its facilities, and department totals against per-facility
 * department forms. A last test checks the row layout.
 */
#include <gtest/gtest.h>

#include <map>

#include "DbTestSupport.h"

namespace rendo::test {
namespace {

constexpr size_t kMedicalDataSet = 7;

using TAccountTotals = std::map<std::string, TTbRow>;

class MedicalTrialBalanceTest : public ::testing::Test {
protected:
    // The static database lives from the suite's first test to its last, so every test sees the
    // same data.
    static void SetUpTestSuite() { company_ = std::make_unique<TSampleCompanyDb>(kMedicalDataSet); }
    static void TearDownTestSuite() { company_.reset(); }

    // Sub-account rows (non-empty HCODE) are dropped and a later row with the same kcode
    // overwrites an earlier one, so the map holds one row per account.
    template <typename SetUp>
    TAccountTotals Accounts(const std::string& sql, SetUp setUp)
    {
        auto tr = Snapshot(company_->db);
        TAccountTotals accounts;
        for (TTbRow& r : ReadTrialBalance(*tr, sql, setUp))
            if (r.IsAccountRow())
                accounts[r.kcode] = r;
        return accounts;
    }
    // Mask 0 returns every account of the company, and the first test uses it as the reference;
    // the tax parameter is fixed at 0.
    TAccountTotals Category(int mask)
    {
        return Accounts("SELECT * From SP_SISANHYO( '' ,:TAX ,:JIGYOU ) ", [&](TFbQuery& q) {
            q.ParamByName("TAX").SetInteger(0);
            q.ParamByName("JIGYOU").SetInteger(mask);
        });
    }
    TAccountTotals Facility(const std::string& scode)
    {
        return Accounts("SELECT * From SP_SISANHYO_SISETU( :SCODE, :TAX ) ", [&](TFbQuery& q) {
            q.ParamByName("SCODE").SetString(scode);
            q.ParamByName("TAX").SetInteger(0);
        });
    }

    static std::unique_ptr<TSampleCompanyDb> company_;
};
std::unique_ptr<TSampleCompanyDb> MedicalTrialBalanceTest::company_;

// Adds the sixteen KAR columns, giving zero for an account with no debits.
int64_t YearDebit(const TTbRow& r)
{
    int64_t sum = 0;
    for (int64_t v : r.kar) sum += v;
    return sum;
}

TEST_F(MedicalTrialBalanceTest, CategoriesSelectTheFacilitiesOfTheirBusiness)
{
    const TAccountTotals all = Category(0);
    EXPECT_EQ(all.size(), company_->set.company.accounts.size());
    // Masks 16 and 255 must reproduce the unfiltered debit columns account by account.
    for (int mask : {16, 255})
        for (auto& [kcode, r] : Category(mask))
            EXPECT_EQ(r.kar, all.at(kcode).kar);

    // Bit 8 is the hospital (facility 01), bit 4 the clinic (02).
    const TAccountTotals hospital = Category(8);
    const TAccountTotals hospitalFacility = Facility("01");
    const TAccountTotals clinic = Category(4);
    int64_t hospitalRevenue = 0, clinicRevenueInHospital = 0;
    for (auto& [kcode, r] : hospital) {
        EXPECT_EQ(r.kar, hospitalFacility.at(kcode).kar) << r.usercode;
        EXPECT_EQ(r.kas, hospitalFacility.at(kcode).kas) << r.usercode;
        // Only a nonzero check uses this value, so it just needs some movement on account 412.
        if (r.usercode == "412") hospitalRevenue = YearDebit(r) + r.kas[0] + r.kas[1];
        // The clinic's revenue code must show nothing in its first three credit periods under the
        // hospital category.
        if (r.usercode == "422") clinicRevenueInHospital = r.kas[0] + r.kas[1] + r.kas[2];
    }
    EXPECT_GT(hospitalRevenue, 0);
    EXPECT_EQ(clinicRevenueInHospital, 0);
    int64_t clinicRevenue = 0;
    // InternalCode turns the user code into the kcode that the map is keyed by.
    for (int64_t v : clinic.at(InternalCode("422")).kas) clinicRevenue += v;
    EXPECT_GT(clinicRevenue, 0);
}

TEST_F(MedicalTrialBalanceTest, FacilityGroupIsTheSumOfItsFacilities)
{
    const TAccountTotals group = Accounts("SELECT * FROM SP_SISANHYO_GROUP( :GCODE ,:TAX) ", [](TFbQuery& q) {
        q.ParamByName("GCODE").SetString("H");
        q.ParamByName("TAX").SetInteger(0);
    });
    const TAccountTotals hospital = Facility("01");
    const TAccountTotals clinic = Facility("02");
    // at throws if either facility lacks an account the group lists, which fails the test.
    for (auto& [kcode, r] : group)
        for (int p = 0; p < 16; ++p)
            EXPECT_EQ(r.kas[p], hospital.at(kcode).kas[p] + clinic.at(kcode).kas[p]) << r.usercode;
}

TEST_F(MedicalTrialBalanceTest, DepartmentFormsTakeTheMedicalParameterOrder)
{
    const TAccountTotals total = Accounts("SELECT * FROM SP_SISANHYO_BUMONGOKEI( :TAX, :BCODE, :JIGYOU ) ",
                                          [](TFbQuery& q) {
                                              q.ParamByName("TAX").SetInteger(1);
                                              q.ParamByName("BCODE").SetString("10");
                                              q.ParamByName("JIGYOU").SetInteger(0);
                                          });
    TAccountTotals byFacility;
    // Summing the department form over these four facilities must give the department total.
    for (const char* scode : {"01", "02", "03", "04"}) {
        const TAccountTotals one = Accounts("SELECT * From SP_SISANHYO_BUMON( :SCODE, :BCODE ,:TAX, :HAIBUN ) ",
                                            [&](TFbQuery& q) {
                                                q.ParamByName("SCODE").SetString(scode);
                                                q.ParamByName("BCODE").SetString("10");
                                                q.ParamByName("TAX").SetInteger(1);
                                                q.ParamByName("HAIBUN").SetInteger(0);
                                            });
        for (auto& [kcode, r] : one)
            for (int p = 0; p < 16; ++p)
                byFacility[kcode].kar[p] += r.kar[p];
    }
    int64_t any = 0;
    for (auto& [kcode, r] : total) {
        // operator[] inserts a zeroed row for an account that no facility returned, so such an
        // account must have all-zero debits in the total.
        EXPECT_EQ(r.kar, byFacility[kcode].kar) << r.usercode;
        any += YearDebit(r);
    }
    // Keeps the comparison from passing on an all-zero department.
    EXPECT_GT(any, 0);
}

TEST_F(MedicalTrialBalanceTest, RowsCarryTheMedicalGroupCodes)
{
    auto tr = Snapshot(company_->db);
    TFbQuery q(*tr);
    q.SetSQL("SELECT * From SP_SISANHYO( '' ,:TAX,0 ) ");
    q.ParamByName("TAX").SetInteger(0);
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("GROUPR1").AsString(), q.FieldByName("GROUPM1").AsString());
    // Only checks that the column exists; its value is not compared.
    EXPECT_NE(q.FindField("GROUPM3"), nullptr);
    q.Close();

    // The layout forms list the accounts alone with their layout line.
    q.SetSQL("SELECT HCODE, MSTREC, SUBREC FROM SP_SISANHYO_A4( :SCODE, :TAX, :JIGYOU )");
    q.ParamByName("SCODE").SetString("");
    q.ParamByName("TAX").SetInteger(0);
    q.ParamByName("JIGYOU").SetInteger(16);
    int accounts = 0;
    // The row count rises in the loop step, so it counts every row read.
    for (q.Open(); !q.Eof(); q.Next(), ++accounts) {
        EXPECT_EQ(q.FieldByName("HCODE").AsString(), "");
        EXPECT_GE(q.FieldByName("MSTREC").AsInteger(), 1);
    }
    // One row per account confirms that the layout form lists no sub-account rows.
    EXPECT_EQ(accounts, static_cast<int>(company_->set.company.accounts.size()));
}

}  // namespace
}  // namespace rendo::test
