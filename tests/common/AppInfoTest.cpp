/*
 * Reads AppInfo.ini from the folder of a given program path into a TAppInfoRec, and copies that
 * record into TSharedSettings. The fixture writes the file into a temporary folder and hands
 * ReadAppInfo a program path inside it. The tests show the results: 0 with the record untouched
 * when there is no file, 1 when it is read, -1 with the built-in defaults when OEM is empty or
 * missing, and -10 for bytes that are not CP932. The copy step then derives OemMode, the five
 * initial data file names and a HomeDir with forward slashes.
 */
#include "AppInfo.h"

#include <fstream>

#include <gtest/gtest.h>

#include "SharedSettings.h"
#include "TempDir.h"

namespace rendo {
namespace {

// The program file need not exist: only its folder is used.
class AppInfoTest : public ::testing::Test {
protected:
    // Binary mode keeps "\r\n" line ends exactly as written.
    void WriteAppInfo(const std::string& bytes) { std::ofstream(dir.File("AppInfo.ini"), std::ios::binary) << bytes; }
    int Read(TAppInfoRec& rec) { return ReadAppInfo(dir.File("romeda-rendo"), rec); }

    test::TempDir dir;
};

TEST_F(AppInfoTest, TheFileBesideTheBuiltProgramsHoldsTheBuiltInDefaults) {
    TAppInfoRec read, defaults;
    SetAppInfoDefaults(defaults);
    // The file installed beside the built programs must read as exactly the built-in defaults.
    ASSERT_EQ(ReadAppInfo(std::string(RENDO_BIN_DIR) + "/romeda-rendo", read), 1);
    EXPECT_EQ(read, defaults);
    EXPECT_EQ(read.Zaimu.AppTitle, "テッサー財務");
    EXPECT_EQ(read.Zaimu.HomeDir, "orvane\\tessorzaimu");
}

TEST_F(AppInfoTest, ResultsOfReading) {
    TAppInfoRec defaults;
    SetAppInfoDefaults(defaults);

    TAppInfoRec rec;
    // With no file at all, the result is 0 and the record keeps its value-initialised state.
    EXPECT_EQ(Read(rec), 0);
    EXPECT_EQ(rec, TAppInfoRec{});

    WriteAppInfo("[Application]\r\nOEM=-\r\n");
    // Keys absent from a file that is read leave strings empty, while DataListCnt and VerMajorDiff
    // still read as 120 and 0.
    EXPECT_EQ(Read(rec), 1);
    EXPECT_EQ(rec.Application.OEM, "-");
    EXPECT_EQ(rec.Zaimu.AppName, "");
    EXPECT_EQ(rec.Company.Name, "");
    EXPECT_EQ(rec.Zaimu.DataListCnt, 120);
    EXPECT_EQ(rec.Application.VerMajorDiff, 0);

    WriteAppInfo("[Application]\nOEM=\n[Zaimu]\nAppName=other\n");
    rec = {};
    // An empty OEM gives -1, and the whole record becomes the defaults, so AppName=other is not
    // kept.
    EXPECT_EQ(Read(rec), -1);
    EXPECT_EQ(rec, defaults);

    WriteAppInfo("[Zaimu]\nAppName=other\n");
    rec = {};
    EXPECT_EQ(Read(rec), -1);
    EXPECT_EQ(rec, defaults);

    // A lead byte of a double-byte character followed by a line break is not CP932.
    WriteAppInfo("[Application]\nOEM=\x81\n");
    EXPECT_EQ(Read(rec), -10);
}

// Section and key names match in any case, a number that cannot be read falls back to its default
// (VerRevDiff 0, DataListCnt 120), the CP932 AppTitle arrives as UTF-8, and backslashes in values
// stay.
TEST_F(AppInfoTest, ValuesAreReadAsTheFileHasThem) {
    WriteAppInfo("[application]\noem=FalvoruData\nVerMajorDiff=3\nVerRevDiff=x\n"
                 "[Zaimu]\nAppTitle=\x83\x65\x83\x62\x83\x54\x81\x5B\x8D\xE0\x96\xB1\nDataListCnt=abc\n"
                 "HomeDir=vendor\\product\n");
    TAppInfoRec rec;
    ASSERT_EQ(Read(rec), 1);
    EXPECT_EQ(rec.Application.OEM, "FalvoruData");
    EXPECT_EQ(rec.Application.VerMajorDiff, 3);
    EXPECT_EQ(rec.Application.VerRevDiff, 0);
    EXPECT_EQ(rec.Zaimu.AppTitle, "テッサー財務");
    EXPECT_EQ(rec.Zaimu.DataListCnt, 120);
    EXPECT_EQ(rec.Zaimu.HomeDir, "vendor\\product");
}

TEST_F(AppInfoTest, OemModeNeedsTheEditionCodeInItsExactCase) {
    TAppInfoRec rec;
    SetAppInfoDefaults(rec);
    TSharedSettings shared;
    rec.Application.OEM = "FalvoruData";
    // Exact "FalvoruData" sets OemMode to 1, while the lower-case spelling leaves it 0.
    CopyAppInfoToSharedSettings(rec, shared);
    EXPECT_EQ(shared.OemMode, 1);
    rec.Application.OEM = "falvorudata";
    CopyAppInfoToSharedSettings(rec, shared);
    EXPECT_EQ(shared.OemMode, 0);
}

TEST_F(AppInfoTest, TheCopyIntoTheSharedSettingsNamesTheInitialDataFiles) {
    TAppInfoRec rec;
    SetAppInfoDefaults(rec);
    TSharedSettings shared;
    CopyAppInfoToSharedSettings(rec, shared);
    // The default pattern is expanded once for each of the numbers 11, 21, 22, 23 and 31.
    EXPECT_EQ(shared.InitDataFiles,
              (std::array<std::string, 5>{"acc11.gbk", "acc21.gbk", "acc22.gbk", "acc23.gbk", "acc31.gbk"}));
    // The copy turns the backslash of the default HomeDir into a forward slash.
    EXPECT_EQ(shared.HomeDir, "orvane/tessorzaimu");
    EXPECT_EQ(shared.ServerDir, "/tessorzaimu/data");
    EXPECT_EQ(shared.DataListCnt, 120);

    rec.Zaimu.DataInitFile = "ini%d.dat";
    CopyAppInfoToSharedSettings(rec, shared);
    EXPECT_EQ(shared.InitDataFiles,
              (std::array<std::string, 5>{"ini11.dat", "ini21.dat", "ini22.dat", "ini23.dat", "ini31.dat"}));

    // %04d with 21 gives 0021 and %% gives one percent sign; a pattern with no conversion comes
    // back unchanged.
    EXPECT_EQ(FormatInitDataFile("d%04d_100%%.gbk", 21), "d0021_100%.gbk");
    EXPECT_EQ(FormatInitDataFile("fixed.gbk", 21), "fixed.gbk");
    // The pattern comes from a file: a conversion that would read a text from an integer is refused.
    for (const char* bad : {"acc%s.gbk", "acc%d%d.gbk", "acc%n", "acc%", "acc%99999d"})
        EXPECT_THROW(FormatInitDataFile(bad, 11), std::runtime_error) << bad;
}

}  // namespace
}  // namespace rendo
