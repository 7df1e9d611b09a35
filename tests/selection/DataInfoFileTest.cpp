/*
 * Tests the data information file that DataInfoFile(folder) names: CP932 INI text with CRLF line
 * ends, a [DATASTS] status section and a [DATAINFO] description section. SampleRec sets every
 * field, so a round trip compares the whole record, and FileText decodes the file's bytes from
 * CP932 so the tests can compare exact text. The tests cover section order, rewriting one section
 * while keeping unknown keys and sections, line breaks inside names, defaults on reading, VERSION1
 * parsing, the status keys, and a folder that does not exist.
 */
#include "DataInfoFile.h"

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "Cp932.h"
#include "TempDir.h"

using namespace rendo;

namespace {

TDataInfomationRec SampleRec() {
    TDataInfomationRec r;
    r.Status = dsInUse;
    r.OpCode = 10001;
    r.OpName = "管理者";
    r.UpdateLock = 1;
    r.DataListName = "㈱令和商事";
    r.Code = "A01";
    r.DataKbn = 1;
    r.CodeKbn = 1;
    r.Shougou = "株式会社令和商事";
    r.Kana = "ﾚｲﾜｼｮｳｼﾞ";
    r.Nendo = 12;
    r.Kishu = "2024/04/01";
    r.Kimatu = "2025/03/31";
    r.Tanto = 3;
    r.Siten = 1;
    r.SitenCnt = 2;
    r.Bumon = 2;
    r.BumonCnt = 4;
    r.Siwake = 120;
    r.TotalSiwake = 125;
    r.VerMajor = 9;
    r.VerMinor1 = 2;
    r.VerMinor2 = 13;
    r.VerText = "17版";
    r.GassanKbn = 0;
    r.UseMyNumber = 1;
    return r;
}

std::string FileText(const std::string& folder) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(DataInfoFile(folder), bytes));
    return FromCp932(bytes, "rwacc.ini");
}

}  // namespace

TEST(DataInfoFile, MissingFileReadsAsAFreeDataSet) {
    test::TempDir dir;
    // A folder without the file reads as a default-constructed record.
    EXPECT_EQ(ReadDataInfoFile(dir.Path().string()), TDataInfomationRec{});
}

TEST(DataInfoFile, WritesSectionsInTheOrderThePeersReadAndReadsThemBack) {
    test::TempDir dir;
    const std::string folder = dir.Path().string();
    const auto rec = SampleRec();
    ASSERT_TRUE(WriteDataInfoFile(folder, TDataInfoSection::Both, rec));
    // SHARE_STATUS=1 is the default share status, which SampleRec leaves unset, and VERSION1 joins
    // the three version numbers as "9.2.13".
    EXPECT_EQ(FileText(folder),
              "[DATASTS]\r\nSTATUS=2\r\nOPCODE=10001\r\nOPERATOR=管理者\r\nSHARE_STATUS=1\r\nUPDATE_LOCK=1\r\n"
              "[DATAINFO]\r\nDATALISTNAME=㈱令和商事\r\nCODE=A01\r\nDATAKBN=1\r\nCODEKBN=1\r\n"
              "SHOUGOU=株式会社令和商事\r\nKANA=ﾚｲﾜｼｮｳｼﾞ\r\nNENDO=12\r\nKISHU=2024/04/01\r\nKIMATU=2025/03/31\r\n"
              "TANTO=3\r\nSITEN=1\r\nSITENCNT=2\r\nBUMON=2\r\nBUMONCNT=4\r\nSIWAKE=120\r\nTOTALSIWAKE=125\r\n"
              "VERSION1=9.2.13\r\nVERSION2=17版\r\nGASSANKBN=0\r\nUSEMYNUMBER=1\r\n");
    // Equality with the written record shows that every key written is read back into its field.
    EXPECT_EQ(ReadDataInfoFile(folder), rec);
}

TEST(DataInfoFile, WritingOneSectionReplacesItAndKeepsTheRest) {
    test::TempDir dir;
    const std::string folder = dir.Path().string();
    // The prepared file has a key the program does not know (FOREIGN) inside [DATASTS] and a whole
    // [OTHER] section.
    WriteFileAtomically(DataInfoFile(folder),
                        ToCp932("[DATASTS]\r\nSTATUS=3\r\nOPCODE=10002\r\nOPERATOR=古い人\r\nFOREIGN=1\r\n"
                                "[DATAINFO]\r\nSHOUGOU=残る\r\n[OTHER]\r\nX=1\r\n"));
    auto rec = SampleRec();
    rec.Status = dsFree;
    rec.OpCode = 0;
    ASSERT_TRUE(WriteDataInfoFile(folder, TDataInfoSection::DataSts, rec));
    // Rewriting [DATASTS] with status free and operator code 0 drops OPCODE, OPERATOR and the
    // unknown key, while [DATAINFO] and [OTHER] stay byte for byte.
    EXPECT_EQ(FileText(folder), "[DATASTS]\r\nSTATUS=1\r\nSHARE_STATUS=1\r\nUPDATE_LOCK=1\r\n"
                                "[DATAINFO]\r\nSHOUGOU=残る\r\n[OTHER]\r\nX=1\r\n");
}

// A company name comes from the company's database; a line break in it must not give the data
// information file a key of the name's choosing (here one that the readers would find first).
TEST(DataInfoFile, ACompanyNameWithALineBreakStaysOnItsLine) {
    test::TempDir dir;
    const std::string folder = dir.Path().string();
    auto rec = SampleRec();
    // Each line-break character becomes one space: the CR LF pair turns into two spaces and the
    // lone LF into one.
    rec.Shougou = "株式会社令和商事\r\nKISHU=1999/01/01";
    rec.DataListName = "令和\nOPERATOR=誰か";
    ASSERT_TRUE(WriteDataInfoFile(folder, TDataInfoSection::Both, rec));
    const std::string text = FileText(folder);
    EXPECT_NE(text.find("\r\nSHOUGOU=株式会社令和商事  KISHU=1999/01/01\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nDATALISTNAME=令和 OPERATOR=誰か\r\n"), std::string::npos) << text;
    const auto back = ReadDataInfoFile(folder);
    // KISHU is read from its own key, not from the text the name carried after its line break.
    EXPECT_EQ(back.Kishu, "2024/04/01");
    EXPECT_EQ(back.Shougou, "株式会社令和商事  KISHU=1999/01/01");
}

TEST(DataInfoFile, ReadingFillsDefaultsAndTheListNameFromTheCompanyName) {
    test::TempDir dir;
    const std::string folder = dir.Path().string();
    // With no [DATASTS] section, the status reads as free and the share status as not taken;
    // without DATALISTNAME the list name is taken from SHOUGOU.
    WriteFileAtomically(DataInfoFile(folder), ToCp932("[DATAINFO]\r\nSHOUGOU=個人事業\r\nVERSION1=7.2.13\r\n"));
    const auto rec = ReadDataInfoFile(folder);
    EXPECT_EQ(rec.Status, dsFree);
    EXPECT_EQ(rec.ShareStatus, ssNotTaken);
    EXPECT_EQ(rec.DataListName, "個人事業");
    EXPECT_EQ((std::tuple{rec.VerMajor, rec.VerMinor1, rec.VerMinor2}), (std::tuple{7, 2, 13}));
}

TEST(DataInfoFile, Version1Parsing) {
    struct Case {
        const char* text;
        int32_t major, minor1, minor2;
    } cases[] = {{"7.2.13", 7, 2, 13}, {"", 0, 0, 0}, {"8", 8, 0, 0}, {"9.x.1", 9, 0, 1}, {"1.2.3.4", 1, 2, 3}};
    for (const auto& c : cases) {
        // Starting at -1 shows that all three outputs are written, even for empty text.
        int32_t a = -1, b = -1, d = -1;
        ParseVersion1(c.text, a, b, d);
        EXPECT_EQ((std::tuple{a, b, d}), (std::tuple{c.major, c.minor1, c.minor2})) << c.text;
    }
}

TEST(DataInfoFile, StatusKeysNameTheOperatorUntilTheDataSetIsFree) {
    test::TempDir dir;
    const std::string folder = dir.Path().string();
    ASSERT_TRUE(WriteDataInfoFile(folder, TDataInfoSection::Both, SampleRec()));

    ASSERT_TRUE(WriteStatusKeys(folder, dsDataLock, 10005, "担当者"));
    auto rec = ReadDataInfoFile(folder);
    EXPECT_EQ((std::tuple{rec.Status, rec.OpCode, rec.OpName}), (std::tuple{3, 10005, std::string("担当者")}));

    // Writing the free status clears the operator code and name although both are passed, and the
    // [DATAINFO] keys stay.
    ASSERT_TRUE(WriteStatusKeys(folder, dsFree, 10005, "担当者"));
    rec = ReadDataInfoFile(folder);
    EXPECT_EQ((std::tuple{rec.Status, rec.OpCode, rec.OpName}), (std::tuple{1, 0, std::string()}));
    EXPECT_EQ(rec.Shougou, "株式会社令和商事");

    // ssTaken reads back as 2, with its own operator code and name kept apart from the status
    // keys.
    ASSERT_TRUE(WriteShareStatusKeys(folder, ssTaken, 10005, "担当者"));
    rec = ReadDataInfoFile(folder);
    EXPECT_EQ((std::tuple{rec.ShareStatus, rec.ShareOpCode, rec.ShareOpName}),
              (std::tuple{2, 10005, std::string("担当者")}));
}

TEST(DataInfoFile, AFolderThatIsNotThereIsAFailedWriteNotAnError) {
    test::TempDir dir;
    const std::string folder = dir.File("gone");
    // A missing folder makes both writers return false instead of throwing.
    EXPECT_FALSE(WriteStatusKeys(folder, dsInUse, 1, "x"));
    EXPECT_FALSE(WriteDataInfoFile(folder, TDataInfoSection::Both, SampleRec()));
}

TEST(DataStatusName, NamesEveryCode) {
    const char* names[] = {"－", "－", "使用中", "データロック中", "保存中", "復元中",
                           "コピー中", "貼り付け中", "削除中", "新規作成中", "破損"};
    // Codes 0 to 10 each have a name, and codes 0 and 1 share the same dash.
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(DataStatusName(i), names[i]) << i;
    // Codes beyond either end give the unknown-state name.
    EXPECT_EQ(DataStatusName(11), "状態不明");
    EXPECT_EQ(DataStatusName(-1), "状態不明");
}
