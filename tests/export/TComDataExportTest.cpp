/*
 * Tests the common export base through TEmptyDataExport, a subclass whose DATA section is empty.
 * The fixture builds a temporary installation: an application-data folder and a registry hive
 * file, both reached through environment variables, plus the application information record. A
 * TComDataExport object reads its settings section and the registered product name and version
 * when it is constructed. It writes the settings back only when it is destroyed. It writes the
 * intermediate file through WriteIntermediateFile. The tests cover the derived folders and fixed
 * values, the settings round trip, the BASIC variants for each prefix, and the failures that leave
 * the export file untouched.
 */
#include "TComDataExport.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "AppInfo.h"
#include "AtomicFile.h"
#include "Cp932.h"
#include "EDataExportError.h"
#include "IniFile.h"
#include "ScopedEnv.h"
#include "TempDir.h"

namespace rendo {
namespace {

using namespace std::chrono;
using test::ScopedEnv;
using test::TempDir;

// A target kind whose DATA section stays empty: what the framework itself writes.
class TEmptyDataExport : public TComDataExport {
public:
    // The title format's %s receives the registered product name. When the product is not
    // registered it receives an empty string, as ProductNotRegisteredLeavesNameAndVersionEmpty
    // expects.
    TEmptyDataExport(const std::string& programPath, const std::string& exportFileName, int32_t callerValue,
                     const TAppInfoRec& appInfo, const std::string& gyoumuPrefix = "UG13")
        : TComDataExport({TTargetKind::UG, gyoumuPrefix.c_str(), "内訳概況書のロメダ（内訳書）",
                          "内訳概況書のロメダ from %s（内訳書）"},
                         programPath, exportFileName, callerValue, appInfo) {}
    void SaveIntermediateFile(const TExportConditions& conditions) {
        // The callback only adds an empty DATA node, so the bytes written are the ones
        // WriteIntermediateFile produces on its own.
        WriteIntermediateFile(conditions, [](TXmlSaveDoc& xml) { xml.AddNode(nullptr, "DATA"); });
    }
};

// An installation in a temporary folder: the machine-wide application-data folder, the registry
// hive with the accounting product's key, and the application information the start-up has read.
class TComDataExportTest : public ::testing::Test {
protected:
    // The key written to the hive is the accounting product's key with 09 appended. ProgramName
    // and ProgramVer are read from it, and a hive without that key leaves both of them empty.
    TComDataExportTest() {
        appInfo.Application.RegKey = "\\SOFTWARE\\ORVANE";
        appInfo.Zaimu.RegKey = "TESSORZAIMU";
        appInfo.Zaimu.HomeDir = "orvane\\tessorzaimu";
        // Japanese text in the hive and in the settings file is stored as CP932 bytes, so it
        // passes through ToCp932 first.
        WriteFileAtomically(dir.File("hklm.reg"),
                            ToCp932("[SOFTWARE\\ORVANE\\TESSORZAIMU09]\r\nProduct=テッサー財務\r\nVersion=9.1.2\r\n"));
    }

    // This is the same folder that SettingsFolder returns: the data folder under appdata followed
    // by ini.
    std::string SettingsFile() const { return dir.File("appdata/orvane/tessorzaimu/ini/Romeda.ini"); }
    void WriteSettings(const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
        WriteFileAtomically(SettingsFile(), ToCp932(text));
    }
    std::string ReadSettings() const {
        std::string bytes;
        // The sentinel lets a test compare an absent file as a plain string.
        if (!ReadWholeFile(SettingsFile(), bytes)) return "(missing)";
        return FromCp932(bytes);
    }
    static std::string Golden(const std::string& name) {
        std::string bytes;
        // RENDO_GOLDEN_DIR is supplied by the build. EXPECT_TRUE is used rather than ASSERT, so a
        // missing golden file yields empty bytes and the comparison fails as well.
        EXPECT_TRUE(ReadWholeFile(std::string(RENDO_GOLDEN_DIR) + "/" + name, bytes)) << name;
        return bytes;
    }

    // dir is declared before the ScopedEnv members, so its File paths are valid when those members
    // are initialised.
    TempDir dir;
    ScopedEnv appData{"RENDO_COMMON_APPDATA", dir.File("appdata")};
    ScopedEnv hklm{"RENDO_HKLM", dir.File("hklm.reg")};
    TAppInfoRec appInfo;
};

TEST_F(TComDataExportTest, StartedOnItsOwn) {
    // The HOJINZEI section also has an EXPORTFILE entry. Only the UTIWAKESYO values are expected
    // back, which shows that each target kind reads its own section.
    WriteSettings("[HOJINZEI]\r\nEXPORTFILE=/other.xml\r\n"
                  "[UTIWAKESYO]\r\nDATA=keep me\r\nKOMONSAKI=前回の会社\r\nEXPORTFILE=/home/u/前回.xml\r\n");
    // An empty file name with caller value 0 is a start on its own. FunctionId then becomes 1, and
    // the client name and file name come from the settings.
    TEmptyDataExport ex("/opt/rendo/romeda-rendo", "", 0, appInfo);
    EXPECT_EQ(ex.ProgramFileName(), "ROMEDA-RENDO");
    EXPECT_EQ(ex.ProgramFolder(), "/opt/rendo");
    EXPECT_EQ(ex.DataFolder(), dir.File("appdata/orvane/tessorzaimu"));
    EXPECT_EQ(ex.SettingsFolder(), dir.File("appdata/orvane/tessorzaimu/ini"));
    EXPECT_EQ(ex.ProgramName(), "テッサー財務");
    EXPECT_EQ(ex.ProgramVer(), "9.1.2");
    EXPECT_EQ(ex.WindowTitle(), "内訳概況書のロメダ from テッサー財務（内訳書）");
    EXPECT_EQ(ex.TargetProductName(), "内訳概況書のロメダ（内訳書）");
    EXPECT_EQ(TargetCode(ex.Target()), "UG");
    EXPECT_EQ(ex.GyoumuPrefix(), "UG13");
    EXPECT_EQ(ex.FormatVersion(), 1);
    EXPECT_EQ(ex.FunctionId(), 1);
    // These values are fixed and do not depend on the hive's version 9.1.2.
    EXPECT_EQ(ex.ConnectedProgramVer(), "9.0.0");
    EXPECT_EQ(ex.MinimumVersion(), "9.0.0");
    EXPECT_EQ(ex.DataSelectionKind(), 1);
    EXPECT_EQ(ex.GenerationText(), "9.0");
    EXPECT_EQ(ex.GenerationNumberText(), "9");
    EXPECT_EQ(ex.SettingsDataValue(), "keep me");
    EXPECT_EQ(ex.ClientName(), "前回の会社");
    EXPECT_EQ(ex.ExportFileName(), "/home/u/前回.xml");
}

TEST_F(TComDataExportTest, CalledByTheTaxFilingProductKeepsItsFileAndLeavesExportFileAlone) {
    WriteSettings("[UTIWAKESYO]\r\nEXPORTFILE=/home/u/前回.xml\r\n");
    {
        // Caller value 5 becomes FunctionId. The file name passed in replaces the one from the
        // settings.
        TEmptyDataExport ex("/opt/rendo/romeda-rendo", "/tmp/called.xml", 5, appInfo);
        EXPECT_EQ(ex.FunctionId(), 5);
        EXPECT_EQ(ex.ExportFileName(), "/tmp/called.xml");
        // The settings are written when ex leaves this block. The new client name is saved, but
        // EXPORTFILE keeps its previous value because the file came from the caller.
        ex.RememberTarget("㈱新しい会社", ex.ExportFileName());
    }
    IniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadString("UTIWAKESYO", "EXPORTFILE", "?"), "/home/u/前回.xml");
    EXPECT_EQ(ini.ReadString("UTIWAKESYO", "KOMONSAKI", "?"), "㈱新しい会社");
}

TEST_F(TComDataExportTest, MissingSettingsStartEmptyAndAreWrittenBackOnFree) {
    ASSERT_FALSE(std::filesystem::exists(dir.File("appdata")));
    {
        TEmptyDataExport ex("/opt/rendo/romeda-rendo", "", 0, appInfo);
        // Construction creates the settings folder but writes no file.
        EXPECT_TRUE(std::filesystem::is_directory(ex.SettingsFolder())) << "settings folder created";
        EXPECT_EQ(ex.ClientName(), "");
        EXPECT_EQ(ex.SettingsDataValue(), "");
        EXPECT_EQ(ex.ExportFileName(), "");
        EXPECT_EQ(ReadSettings(), "(missing)") << "nothing written before the object is freed";
        ex.RememberTarget("㈱テスト", "/home/u/内訳.xml");
    }
    // The values are written in the order DATA, KOMONSAKI, EXPORTFILE, with CRLF line ends. DATA
    // is written even when it is empty.
    EXPECT_EQ(ReadSettings(), "[UTIWAKESYO]\r\nDATA=\r\nKOMONSAKI=㈱テスト\r\nEXPORTFILE=/home/u/内訳.xml\r\n");

    // A second object reads back what the first one saved on destruction.
    TEmptyDataExport again("/opt/rendo/romeda-rendo", "", 0, appInfo);
    EXPECT_EQ(again.ClientName(), "㈱テスト");
    EXPECT_EQ(again.ExportFileName(), "/home/u/内訳.xml");
}

TEST_F(TComDataExportTest, ProductNotRegisteredLeavesNameAndVersionEmpty) {
    // The hive holds only a different product's key, written here without conversion.
    WriteFileAtomically(dir.File("hklm.reg"), "[SOFTWARE\\ORVANE\\MERULO09]\r\nProduct=x\r\n");
    TEmptyDataExport ex("/opt/rendo/romeda-rendo", "", 0, appInfo);
    EXPECT_EQ(ex.ProgramName(), "");
    EXPECT_EQ(ex.ProgramVer(), "");
    EXPECT_EQ(ex.WindowTitle(), "内訳概況書のロメダ from （内訳書）");
}

TEST_F(TComDataExportTest, IntermediateFileWithEmptyDataMatchesGolden) {
    TEmptyDataExport ex("/opt/rendo/romeda-rendo", "", 0, appInfo);
    const std::string file = dir.File("out/UG13.xml");
    // The client name carries every XML special character, so the golden file fixes their escaping
    // along with the whole byte layout.
    const TExportConditions c{.ClientName = "㈱テスト&<>\"'",
                              .PeriodStart = 2017y / April / 1,
                              .PeriodEnd = 2018y / March / 31,
                              .ExportFile = file};
    // The output folder is created beforehand, so the test does not depend on SaveIntermediateFile
    // creating it.
    std::filesystem::create_directories(dir.File("out"));
    ex.SaveIntermediateFile(c);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, Golden("ug13-empty-data.xml"));
}

// BASIC after KOMONSAKINAME for each variant of the 業務Prefix.
TEST_F(TComDataExportTest, BasicSectionVariants) {
    // Each case holds a prefix, a caller value, the condition fields, and the BASIC children
    // expected after KOMONSAKINAME.
    struct Case {
        std::string prefix;
        int32_t functionId;
        int32_t dataKind, simplified, accumulation, incomeKind, rounding;
        std::string children;
    };
    const std::string years = "<JIGYOUNENDOFROM>20170401</JIGYOUNENDOFROM><JIGYOUNENDOTO>20180331</JIGYOUNENDOTO>";
    const std::string pattern =
        "<PATTERN><BS><CA><Doubtful>A2</Doubtful></CA><PPE><DepImp>B6</DepImp></PPE>"
        "<IOA><Doubtful>C2</Doubtful><DepImp>D6</DepImp></IOA></BS>"
        "<PL><Sales>E3</Sales><Cos>F1</Cos><Sga>G1</Sga></PL></PATTERN>";
    // The rows read as follows. ST14 with caller value 1 or 3 adds AOSIROKUBUN and SYOTOKUSYURUI,
    // which equals IncomeKind. ST14 with 2 or 4 adds HASUU_SYOUKYAKU, where RoundingKind 0 gives
    // 1, 1 gives 3, 2 gives 2 and 7 gives 1. SY26 with SimplifiedTaxation 1 leaves
    // SHIIREZEIGAKUKEISAN empty.
    const Case cases[] = {
        {"UG13", 1, 1, 0, 0, 0, 0, years},
        {"HJ16", 3, 1, 0, 0, 0, 0, years},
        {"HJ21", 1, 1, 0, 0, 0, 0, years + pattern},
        {"RC25", 2, 1, 0, 0, 0, 0, years + pattern},
        {"SY13", 1, 2, 0, 0, 0, 0,
         years + "<HOUJINKOJINKUBUN>2</HOUJINKOJINKUBUN><KAZEIKUBUN>1</KAZEIKUBUN>"
                 "<KEIKASHOCHIKAZEISHISAN>2</KEIKASHOCHIKAZEISHISAN><URIAGEZEIGAKUKEISAN>1</URIAGEZEIGAKUKEISAN>"
                 "<SHIIREZEIGAKUKEISAN>1</SHIIREZEIGAKUKEISAN>"},
        {"SY26", 1, 3, 1, 1, 0, 0,
         years + "<HOUJINKOJINKUBUN>1</HOUJINKOJINKUBUN><KAZEIKUBUN>2</KAZEIKUBUN>"
                 "<KEIKASHOCHIKAZEISHISAN>1</KEIKASHOCHIKAZEISHISAN><URIAGEZEIGAKUKEISAN>2</URIAGEZEIGAKUKEISAN>"
                 "<SHIIREZEIGAKUKEISAN></SHIIREZEIGAKUKEISAN>"},
        {"SY26", 1, 1, 0, 1, 0, 0,
         years + "<HOUJINKOJINKUBUN>1</HOUJINKOJINKUBUN><KAZEIKUBUN>1</KAZEIKUBUN>"
                 "<KEIKASHOCHIKAZEISHISAN>1</KEIKASHOCHIKAZEISHISAN><URIAGEZEIGAKUKEISAN>2</URIAGEZEIGAKUKEISAN>"
                 "<SHIIREZEIGAKUKEISAN>2</SHIIREZEIGAKUKEISAN>"},
        {"ST14", 1, 2, 0, 0, 3, 0, "<AOSIROKUBUN>1</AOSIROKUBUN>" + years + "<SYOTOKUSYURUI>3</SYOTOKUSYURUI>"},
        {"ST14", 3, 2, 0, 0, 1, 2, "<AOSIROKUBUN>1</AOSIROKUBUN>" + years + "<SYOTOKUSYURUI>1</SYOTOKUSYURUI>"},
        {"ST14", 2, 2, 0, 0, 0, 0, years + "<HASUU_SYOUKYAKU>1</HASUU_SYOUKYAKU>"},
        {"ST14", 4, 2, 0, 0, 0, 1, years + "<HASUU_SYOUKYAKU>3</HASUU_SYOUKYAKU>"},
        {"ST14", 2, 2, 0, 0, 0, 2, years + "<HASUU_SYOUKYAKU>2</HASUU_SYOUKYAKU>"},
        {"ST14", 2, 2, 0, 0, 0, 7, years + "<HASUU_SYOUKYAKU>1</HASUU_SYOUKYAKU>"},
    };
    for (const auto& c : cases) {
        // The caller value becomes FUNCTIONID.
        TEmptyDataExport ex("/opt/rendo/romeda-rendo", "", c.functionId, appInfo, c.prefix);
        const TExportConditions conditions{.ClientName = "A",
                                           .PeriodStart = 2017y / April / 1,
                                           .PeriodEnd = 2018y / March / 31,
                                           .SimplifiedTaxation = c.simplified,
                                           .AccumulationMethod = c.accumulation,
                                           .DataKind = c.dataKind,
                                           .IncomeKind = c.incomeKind,
                                           .RoundingKind = c.rounding};
        // Each case uses a fresh document. SetSystemNode runs before SetBasicNode, and BASIC is
        // expected as the last child of REPORT.
        TXmlSaveDoc xml("1.0", "Shift_JIS", "");
        ex.SetSystemNode(xml);
        ex.SetBasicNode(xml, conditions);
        std::string bytes = xml.SaveToBytes();
        // Only the tail is compared, so the only part of the system section checked is its
        // FUNCTIONID.
        std::string expected = "<BASIC><KOMONSAKINAME>A</KOMONSAKINAME>" + c.children + "</BASIC></REPORT>\n";
        EXPECT_TRUE(bytes.ends_with(expected)) << c.prefix << " " << c.functionId << "\n" << bytes;
        EXPECT_NE(bytes.find("<FUNCTIONID>" + std::to_string(c.functionId) + "</FUNCTIONID>"), std::string::npos);
    }
}

TEST_F(TComDataExportTest, PrefixWithoutVariantRaises256AndWritesNothing) {
    const std::string file = dir.File("UG13.xml");
    WriteFileAtomically(file, "previous file");
    const TExportConditions conditions{.ExportFile = file};
    // The cases are ST14 with an unsupported caller value, a lower-case prefix, an unknown prefix
    // and an empty prefix. Each one is expected to raise the same error.
    for (auto [prefix, functionId] : {std::pair<std::string, int32_t>{"ST14", 5}, {"ug13", 1}, {"UG14", 1}, {"", 1}}) {
        TEmptyDataExport ex("/opt/rendo/romeda-rendo", "", functionId, appInfo, prefix);
        try {
            ex.SaveIntermediateFile(conditions);
            ADD_FAILURE() << "expected EDataExportError for " << prefix;
        } catch (const EDataExportError& e) {
            EXPECT_EQ(std::string(e.what()), "業務Prefixが条件に加えられていません。");
            EXPECT_EQ(e.ErrorDetail(), "SetBasicNode(BASICﾉｰﾄﾞを作成)");
            EXPECT_EQ(e.ErrorCode(), 256);
        }
    }
    // The earlier file is unchanged, so the error comes before anything replaces it.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, "previous file");
}

TEST_F(TComDataExportTest, ClientNameWithoutShiftJisFormIsAnErrorNamingTheField) {
    const std::string file = dir.File("UG13.xml");
    TEmptyDataExport ex("/opt/rendo/romeda-rendo", "", 0, appInfo);
    // Hangul has no Shift_JIS form, while ㈱ does. The error is expected to name the KOMONSAKINAME
    // field, and no file is created.
    const TExportConditions conditions{.ClientName = "테스트㈱", .ExportFile = file};
    try {
        ex.SaveIntermediateFile(conditions);
        ADD_FAILURE() << "expected EncodingError";
    } catch (const EncodingError& e) {
        EXPECT_NE(std::string(e.what()).find("KOMONSAKINAME"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace rendo
