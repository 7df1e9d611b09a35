#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DataCheck.h"
#include "DataInfoFile.h"
#include "DataModuleFixture.h"

namespace rendo {
namespace {

//! Writes garbage over pages of a database file from `fromPage` on.
void DamagePages(const std::string& file, int fromPage, int count) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(8192) * fromPage);
    std::string garbage(static_cast<size_t>(8192) * count, '\x5A');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

int32_t DataStatus(const std::string& systemFile, const std::string& where) {
    TFbDatabase db("check");
    db.SetDatabaseName(systemFile);
    test::SetTestParams(db);
    db.Connect();
    TFbTransaction tr(db, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL("SELECT DATA_STATUS FROM " + where);
    q.Open();
    return q.Eof() ? -1 : q.Field(0).AsInteger();
}

using DataCheckTest = test::DataModuleFixture;

TEST_F(DataCheckTest, SoundDamagedAndMissingDataSets) {
    const std::string damagedPath = ConnectionSettings().SysDir + "/DATA/0003/0002";
    std::filesystem::create_directories(damagedPath);
    std::filesystem::copy_file(CompanyFile(), damagedPath + "/rwacc.fdb");
    const auto pages = static_cast<int>(std::filesystem::file_size(damagedPath + "/rwacc.fdb") / 8192);
    DamagePages(damagedPath + "/rwacc.fdb", pages / 2, 12);
    Exec(SystemFile(), "INSERT INTO DATALIST (REC, GROUPID, PASNAME) VALUES (3, 1, 'x')");
    Exec(SystemFile(), "INSERT INTO CHILD_DATALIST (REC, ROWNO, PASNAME) VALUES (3, 2, 'x')");
    ASSERT_TRUE(dm->fnAccDefConnected());

    // The company database of the selection stays attached around the check.
    ASSERT_TRUE(dm->fnAccDatConnected());
    EXPECT_EQ(CheckDataSet("testpc", ConnectionSettings().SelectedDataPath, 0), 1);
    EXPECT_TRUE(dm->IBDatabaseDAT.Connected());
    EXPECT_EQ(SelectedData().DataDamagedMark, 0);

    EXPECT_EQ(CheckDataSet("testpc", damagedPath, 0), 0);
    EXPECT_EQ(SelectedData().DataDamagedMark, 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("データ検証の結果、このデータは破損している恐れがあります。\r", 0), 0u);
    EXPECT_EQ(DataStatus(SystemFile(), "CHILD_DATALIST WHERE REC=3 AND ROWNO=2"), 1);
    EXPECT_EQ(DataStatus(SystemFile(), "DATALIST WHERE REC=3"), 0);
    EXPECT_EQ(ReadDataInfoFile(damagedPath).Status, dsDamaged);

    // A data set whose file cannot be opened at all counts as sound: it is missing, not damaged.
    EXPECT_EQ(CheckDataSet("testpc", dir.File("gone"), 1), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("gone")));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

}  // namespace
}  // namespace rendo
