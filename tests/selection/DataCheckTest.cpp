#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "DataCheck.h"
#include "DataInfoFile.h"
#include "DataModuleFixture.h"
#include "FrameHooks.h"
#include "ScopedEnv.h"

namespace rendo {
namespace {

//! Writes garbage over pages of a database file from `fromPage` on.
void DamagePages(const std::string& file, int fromPage, int count) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(8192) * fromPage);
    std::string garbage(static_cast<size_t>(8192) * count, '\x5A');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

int64_t DataStatus(const std::string& systemFile, const std::string& where) {
    return test::QueryInteger(systemFile, "SELECT DATA_STATUS FROM " + where);
}

using DataCheckTest = test::DataModuleFixture;

TEST_F(DataCheckTest, SoundDamagedAndMissingDataSets) {
    const std::string damagedPath = ctx.Connection.SysDir + "/DATA/0003/0002";
    std::filesystem::create_directories(damagedPath);
    std::filesystem::copy_file(CompanyFile(), damagedPath + "/rwacc.fdb");
    const auto pages = static_cast<int>(std::filesystem::file_size(damagedPath + "/rwacc.fdb") / 8192);
    DamagePages(damagedPath + "/rwacc.fdb", pages / 2, 12);
    Exec(SystemFile(), "INSERT INTO DATALIST (REC, GROUPID, PASNAME) VALUES (3, 1, 'x')");
    Exec(SystemFile(), "INSERT INTO CHILD_DATALIST (REC, ROWNO, PASNAME) VALUES (3, 2, 'x')");
    ASSERT_TRUE(dm->fnAccDefConnected());

    // The company database of the selection stays attached around the check.
    ASSERT_TRUE(dm->fnAccDatConnected());
    EXPECT_EQ(CheckDataSet(ctx, "testpc", ctx.Connection.SelectedDataPath, 0), 1);
    EXPECT_TRUE(dm->IBDatabaseDAT.Connected());
    EXPECT_EQ(ctx.Selected.DataDamagedMark, 0);

    EXPECT_EQ(CheckDataSet(ctx, "testpc", damagedPath, 0), 0);
    EXPECT_EQ(ctx.Selected.DataDamagedMark, 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("データ検証の結果、このデータは破損している恐れがあります。\r", 0), 0u);
    EXPECT_EQ(DataStatus(SystemFile(), "CHILD_DATALIST WHERE REC=3 AND ROWNO=2"), 1);
    EXPECT_EQ(DataStatus(SystemFile(), "DATALIST WHERE REC=3"), 0);
    EXPECT_EQ(ReadDataInfoFile(damagedPath).Status, dsDamaged);

    // A data set whose file cannot be opened at all counts as sound: it is missing, not damaged.
    EXPECT_EQ(CheckDataSet(ctx, "testpc", dir.File("gone"), 1), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("gone")));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// Only an error about the file's contents leads to the validation. A file the engine may not open
// is not damaged: nothing is marked, and the refusal is what the user is told.
TEST_F(DataCheckTest, AFailedConnectionMarksOnlyADamagedFile) {
    Exec(SystemFile(), "INSERT INTO DATALIST (REC, GROUPID, PASNAME) VALUES (1, 1, 'x')");
    ASSERT_TRUE(dm->fnAccDefConnected());
    const std::string file = CompanyFile();
    const std::string sound = dir.File("sound.fdb");
    std::filesystem::copy_file(file, sound);
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool damaged;
    };
    const Case cases[] = {
        {"no permission", [&] { std::filesystem::permissions(file, std::filesystem::perms::none); }, false},
        {"not a database any more",
         [&] { std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << std::string(8192, 'x'); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        ctx.Selected.DataDamagedMark = 0;
        c.spoil();
        EXPECT_FALSE(ConnectCompany(ctx, {}, {}));
        EXPECT_FALSE(boxes.Boxes().empty()) << "the failed connection is reported";
        EXPECT_EQ(ctx.Selected.DataDamagedMark, c.damaged ? 1 : 0);
        EXPECT_EQ(DataStatus(SystemFile(), "DATALIST WHERE REC=1"), c.damaged ? 1 : 0);
        EXPECT_EQ(ReadDataInfoFile(ctx.Connection.SelectedDataPath).Status == dsDamaged, c.damaged);

        std::filesystem::remove(file);
        std::filesystem::copy_file(sound, file);
        Exec(SystemFile(), "UPDATE DATALIST SET DATA_STATUS=0 WHERE REC=1");
        std::filesystem::remove(DataInfoFile(ctx.Connection.SelectedDataPath));
    }
    EXPECT_TRUE(dm->fnAccDatConnected());
}

// The engine's validation may crash on the very file it checks (here made to, in the helper
// only): the crash ends the helper, and that data set alone is reported and marked damaged. The
// helper's own engine never takes a sound file for damaged, also when this program has just let
// go of it or still holds it; rounds of the table catch a helper that only sometimes gets it wrong.
TEST_F(DataCheckTest, AValidationThatCrashesEndsOnlyTheHelperAndMarksOnlyItsDataSet) {
    const std::string sys = ctx.Connection.SysDir;
    for (int rec = 1; rec <= 4; ++rec) {
        Exec(SystemFile(), "INSERT INTO DATALIST (REC, GROUPID, PASNAME) VALUES (" + std::to_string(rec) + ", 1, 'x')");
        if (rec == 1) continue;
        std::filesystem::create_directories(sys + "/DATA/000" + std::to_string(rec));
        std::filesystem::copy_file(CompanyFile(), sys + "/DATA/000" + std::to_string(rec) + "/rwacc.fdb");
    }
    const auto pages = static_cast<int>(std::filesystem::file_size(CompanyFile()) / 8192);
    DamagePages(sys + "/DATA/0002/rwacc.fdb", pages / 2, 12);
    ASSERT_TRUE(dm->fnAccDefConnected());
    ASSERT_TRUE(dm->fnAccDatConnected());
    TFbDatabase holder("holder");
    holder.SetDatabaseName(sys + "/DATA/0004/rwacc.fdb");
    test::SetTestParams(holder);
    holder.Connect();

    struct Case {
        int rec;
        const char* what;
        bool crash;
        bool damaged;
    };
    const Case cases[] = {
        {1, "sound, detached for the check", false, false},
        {2, "damaged pages", false, true},
        {3, "sound, but the validation crashes", true, true},
        {4, "sound, still attached elsewhere in this program", false, false},
    };
    const std::string box = "データ検証の結果、このデータは破損している恐れがあります。\r";
    for (int round = 0; round < 4; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            const std::string path = sys + "/DATA/000" + std::to_string(c.rec);
            boxes.Clear();
            int result = -1;
            {
                // The test program itself is running already: only the helper loads the shim. The
                // sanitizer runtime would refuse to start the helper behind a library loaded first,
                // and would turn the helper's crash into an exit status of its own.
                test::ScopedEnv preload("LD_PRELOAD", c.crash ? std::optional<std::string>(RENDO_CRASH_ON_OPEN) : std::nullopt);
                test::ScopedEnv target("RENDO_TEST_CRASH_OPENING", path + "/rwacc.fdb");
                const char* asanOptions = std::getenv("ASAN_OPTIONS");
                test::ScopedEnv asan("ASAN_OPTIONS", std::string(asanOptions ? asanOptions : "") + ":verify_asan_link_order=0:handle_segv=0");
                result = CheckDataSet(ctx, "testpc", path, 0);
            }
            EXPECT_EQ(result, c.damaged ? 0 : 1);
            EXPECT_EQ(ctx.Selected.DataDamagedMark, c.damaged ? 1 : 0);
            ASSERT_EQ(boxes.Boxes().size(), c.damaged ? 1u : 0u);
            if (c.damaged) {
                EXPECT_EQ(boxes.Boxes()[0].text.rfind(box, 0), 0u);
            }
            for (const Case& other : cases) {
                const std::string where = "DATALIST WHERE REC=" + std::to_string(other.rec);
                const bool marked = other.rec == c.rec && c.damaged;
                EXPECT_EQ(DataStatus(SystemFile(), where), marked ? 1 : 0) << where;
            }
            EXPECT_EQ(ReadDataInfoFile(path).Status == dsDamaged, c.damaged);
            EXPECT_TRUE(dm->IBDatabaseDAT.Connected()) << "the selected data set is attached again";

            Exec(SystemFile(), "UPDATE DATALIST SET DATA_STATUS=0");
            std::filesystem::remove(DataInfoFile(path));
        }
    }
    EXPECT_TRUE(holder.Connected());
}

}  // namespace
}  // namespace rendo
