/*
 * Exercises the data module through a fixture that supplies `dm`, the session context `ctx`, a
 * recorder of message boxes `boxes`, a scratch directory and two database files, a system one and
 * a company one. Each test drives the module's calls for connecting, reading and writing settings
 * rows and registry values, loading the era table, counting journals and firing timers. It then
 * checks the outcome through the module's own state or by querying the files on a separate
 * attachment through QueryInt. Boxes the module would show are recorded instead, so many tests end
 * by asserting how many appeared and how their text begins.
 */
#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "DataModuleFixture.h"
#include "FbError.h"
#include "FrameHooks.h"
#include "Gengo.h"
#include "SettingsRegistry.h"

namespace rendo {
namespace {

using namespace std::chrono;
using test::DataModuleFixture;

//! Reads one integer through a separate attachment.
int32_t QueryInt(const std::string& file, const std::string& sql) {
    // A fresh attachment of its own, so the value is read apart from the data module's attachments
    // and transactions; a query that yields no value gives -1.
    TFbDatabase db("check");
    db.SetDatabaseName(file);
    test::SetTestParams(db);
    db.Connect();
    return static_cast<int32_t>(SelectInteger(db, sql).value_or(-1));
}

class DataModuleTest : public DataModuleFixture {};

TEST_F(DataModuleTest, DatabaseNamesAreLocalInStandAloneModeAndForTheLoopbackAddress) {
    TConnectionSettings& cs = ctx.Connection;
    struct Case {
        int mode;
        const char* host;
        const char* expected;
    } cases[] = {
        {0, "srv", "/d/rwacc.fdb"},
        {1, "srv", "srv:/d/rwacc.fdb"},
        {1, "127.0.0.1", "/d/rwacc.fdb"},
        {2, "localhost/3051", "localhost/3051:/d/rwacc.fdb"},
    };
    for (const Case& c : cases) {
        cs.DataPlaceMode = c.mode;
        // Mode and host are streamed on failure so the failing row can be told apart.
        EXPECT_EQ(dm->MakeDatabaseName(c.host, "/d/", "rwacc.fdb"), c.expected) << c.mode << " " << c.host;
    }
    // Backslashes become forward slashes and a separator is added before the file name, so "\d\x"
    // turns into "/d/x/". This call runs in mode 2, the mode left over from the loop.
    EXPECT_EQ(dm->MakeDatabaseName("srv", "\\d\\x", "rwacc.fdb"), "srv:/d/x/rwacc.fdb");  // settings use "\"
}

// Connecting the system database again with another host must reuse the existing attachment, so
// the attachment pointer is compared before and after.
TEST_F(DataModuleTest, ConnectingTheSystemDatabaseTwiceKeepsTheFirstAttachment) {
    ASSERT_TRUE(dm->fnAccDefConnected());
    EXPECT_EQ(dm->IBDatabaseDEF.DatabaseName(), SystemFile());
    // The parameter strings the module sets on its attachments; a change in defaults or character
    // set shows up here first.
    EXPECT_EQ(dm->IBDatabaseDEF.Params(),
              (std::vector<std::string>{"user_name=SYSDBA", "password=masterkey", "lc_ctype=SJIS_0208", "connect_timeout=15",
                                        "reply_timeout=60"}));
    auto* first = dm->IBDatabaseDEF.Attachment();
    ASSERT_TRUE(dm->fnAccDefConnected("elsewhere"));
    EXPECT_EQ(dm->IBDatabaseDEF.Attachment(), first);

    ASSERT_TRUE(dm->fnAccDatConnected());
    EXPECT_EQ(dm->IBDatabaseDAT.DatabaseName(), CompanyFile());
    // AccDatDisconnect returns 1 on success and also clears the parameter list, which the next
    // checks confirm.
    EXPECT_EQ(dm->AccDatDisconnect(), 1);
    EXPECT_FALSE(dm->IBDatabaseDAT.Connected());
    EXPECT_TRUE(dm->IBDatabaseDAT.Params().empty());
    // Neither connection may have shown a box.
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The first page count goes to the system file and the second to the company file, as the checks
// on 70 and 300 show.
TEST_F(DataModuleTest, CacheSizesGoToFilesOpenedHereNeverToAServer) {
    TDM::SetCachePages({70, 300});
    // SetCachePages is static on TDM, so the destructor restores the empty setting even when an
    // assertion ends the test early; otherwise it would leak into later tests.
    struct Reset {
        ~Reset() { TDM::SetCachePages({}); }
    } reset;
    const auto pages = [](TFbDatabase& db) { return SelectInteger(db, "SELECT MON$PAGE_BUFFERS FROM MON$DATABASE"); };
    ASSERT_TRUE(dm->fnAccDefConnected());
    EXPECT_EQ(pages(dm->IBDatabaseDEF), 70);
    ASSERT_TRUE(dm->fnAccDatConnected());
    EXPECT_EQ(pages(dm->IBDatabaseDAT), 300);
    dm->AccDatDisconnect();

    // Mode 1 with a host other than the loopback means a server path. The failed attempt still
    // leaves the base parameters in place, with no cache entry added.
    ctx.Connection.DataPlaceMode = 1;
    EXPECT_FALSE(dm->fnAccDatConnected("127.0.0.2/1"));  // nobody listens there
    EXPECT_EQ(dm->IBDatabaseDAT.Params(),
              (std::vector<std::string>{"user_name=SYSDBA", "password=masterkey", "lc_ctype=SJIS_0208", "connect_timeout=15",
                                        "reply_timeout=60"}));
}

TEST_F(DataModuleTest, FailedConnectionsReportAndTellADamagedFileFromAMissingOne) {
    // A missing file is an I/O error: reported, but no data check.
    EXPECT_FALSE(dm->fnAccDatConnected({}, dir.File("nowhere")));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // rfind with position 0 equal to 0 is a starts-with check.
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("ユーザーデータベースの接続処理に失敗しました。\rDBファイルが削除", 0), 0u);
    EXPECT_NE(boxes.Boxes()[0].text.find("[詳細情報]\rIBXエラーコード:335544344\r"), std::string::npos);
    // A missing file does not count as damage.
    EXPECT_FALSE(dm->ConnectFoundDamage());

    // A file that is not a database: the caller is told to run the data check.
    std::filesystem::create_directories(dir.File("junk"));
    // 20000 bytes of 'x' make a file that exists but is not a database.
    WriteFileAtomically(dir.File("junk/rwacc.fdb"), std::string(20000, 'x'));
    EXPECT_FALSE(dm->fnAccDatConnected({}, dir.File("junk")));
    EXPECT_TRUE(dm->ConnectFoundDamage());

    // Without reporting, the system database's failure reaches the caller.
    ctx.Connection.SysDir = dir.File("nowhere");
    // Passing false turns off reporting, so the engine exception propagates instead of being
    // shown.
    EXPECT_THROW(dm->fnAccDefConnected({}, false), EFbError);
}

TEST_F(DataModuleTest, NewOperatorGetsDefaultRowsAndOemDefaultsWhereTheOemModeAsksForThem) {
    // Operator 10011 has no SYSDEF row yet, so fnGetSysDef below creates one with default values.
    Exec(SystemFile(), "UPDATE SYSTEMINI SET RESERVE1 = 1 WHERE REC = 20");
    ASSERT_TRUE(dm->fnAccDefConnected());
    ASSERT_TRUE(dm->fnGetSysDef());
    const std::string sel = "SELECT %s FROM SYSDEF WHERE OPCODE=10011";
    auto col = [&](const char* c) {
        std::string q = sel;
        // Only the first "%s" is replaced by the column name.
        q.replace(q.find("%s"), 2, c);
        return QueryInt(SystemFile(), q);
    };
    EXPECT_EQ(col("SANKAKUPLUS"), 1);
    EXPECT_EQ(col("CLIENTCOLOR2"), 14807295);
    EXPECT_EQ(col("TOTALCOLOR"), 9357311);
    EXPECT_EQ(col("ACTIVECOLOR"), 2386943);
    EXPECT_EQ(col("DICSWITCH"), 0);
    EXPECT_EQ(col("DICTORAUTO"), 1);
    // ColHeaderColor is checked in memory, not in the stored row.
    EXPECT_EQ(dm->SysDef.ColHeaderColor, 14408667);
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT COUNT(*) FROM SYSREG WHERE OPCODE=10011 AND STYPE='整数'"), 1);  // 決算書手形相殺区分
    // This registry row is written under operator code 19999, not under the current operator.
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT STEXT FROM SYSREG WHERE OPCODE=19999 AND SCODE='データ破損チェック区'"), 1);
    EXPECT_EQ(dm->StandAloneSwitch, 1);
    EXPECT_EQ(dm->DataCheckSwitch, 1);

    // An OEM installation: other colours and dictionary switches, and the ten registry values.
    ctx.Shared.OemMode = 1;
    ctx.Connection.OperatorCode = 10012;
    ASSERT_TRUE(dm->fnGetSysDef());
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT CLIENTCOLOR2 FROM SYSDEF WHERE OPCODE=10012"), 15925230);
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT ACTIVECOLOR FROM SYSDEF WHERE OPCODE=10012"), 32768);
    // Packs three switches into one number: 220 means DICSWITCH 2, DICTEKAUTO 2 and DICTORAUTO 0.
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT DICSWITCH * 100 + DICTEKAUTO * 10 + DICTORAUTO FROM SYSDEF WHERE OPCODE=10012"), 220);
    // Eleven rows for the new operator, one more than the ten OEM values.
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT COUNT(*) FROM SYSREG WHERE OPCODE=10012"), 11);
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT STEXT FROM SYSREG WHERE OPCODE=10012 AND SCODE='部門コード桁数'"), 1);
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT STEXT FROM SYSREG WHERE OPCODE=10012 AND SCODE='連想辞書抽出条件区分'"), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DataModuleTest, StoredSettingsComeBackWithTheirSwitches) {
    // RESERVE4 is 513, that is 512 + 1. The 1 comes back as SharedAutoMode and the 512 as the era
    // display switch.
    Exec(SystemFile(), "INSERT INTO SYSDEF (OPCODE, DATADIR, RESERVE4, KINGAKUPLUS) VALUES (10011, '/data/0007', 513, 1)");
    ASSERT_TRUE(dm->fnAccDefConnected());
    ASSERT_TRUE(dm->fnGetSysDef());
    EXPECT_EQ(ctx.Connection.SelectedDataPath, "/data/0007");
    EXPECT_EQ(ctx.Selected.SharedAutoMode, 1);  // bit 1
    EXPECT_TRUE(WarekiDisplay());                  // bit 10
    EXPECT_EQ(dm->SysDef.KingakuPlus, 1);

    ctx.Selected.SharedAutoMode = 0;
    ctx.Connection.SelectedDataPath = "/data/0008";
    // Index 2 of the switch array stands for the value 4 in RESERVE4.
    dm->SysDef.Reserve4Switches[2] = 1;
    ASSERT_TRUE(dm->fnPutSysDef());
    // SharedAutoMode 0 clears the 1, the era switch that is still set keeps 512, and index 2 adds
    // 4, giving 516.
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT RESERVE4 FROM SYSDEF WHERE OPCODE=10011"), 512 + 4);
    ASSERT_TRUE(dm->fnGetSysDef());
    EXPECT_EQ(ctx.Connection.SelectedDataPath, "/data/0008");
    // Era display is global state, so it is reset for later tests.
    SetWarekiDisplay(false);
}

TEST_F(DataModuleTest, EraTableFallsBackToTheBuiltInErasWhenGengoIsEmpty) {
    Exec(SystemFile(), "DELETE FROM GENGO");
    ASSERT_TRUE(dm->fnAccDefConnected());
    // A placeholder table is installed first so that a reload can be told from leftover content.
    SetGengoTable({{"X", "X", 2000y / January / 1, 2000}});
    dm->LoadGengo();
    // With GENGO empty, LoadGengo uses the built-in eras, the latest first.
    ASSERT_EQ(GengoTable().size(), BuiltInGengoTable().size());
    EXPECT_EQ(GengoTable()[0].GNAME, "令和");

    Exec(SystemFile(), "INSERT INTO GENGO (GNAME, GSIGN, STARTDATE, YEAROFFSET) VALUES ('昭和', 'S', '1926-12-25', 1926)");
    Exec(SystemFile(), "INSERT INTO GENGO (GNAME, GSIGN, STARTDATE, YEAROFFSET) VALUES ('新元', 'N', '2040-04-01', 2040)");
    dm->LoadGengo();
    // Once rows exist, only they are used, and the later start date comes first even though it was
    // inserted last.
    ASSERT_EQ(GengoTable().size(), 2u);
    EXPECT_EQ(GengoTable()[0].GNAME, "新元");
    EXPECT_EQ(GengoTable()[0].STARTDATE, 2040y / April / 1);
    EXPECT_EQ(GengoTable()[1].YEAROFFSET, 1926);
    // Clears the global era table for other tests.
    SetGengoTable({});
}

TEST_F(DataModuleTest, DataVersionIsZeroWithoutRowOneAndReportedWhenUnreadable) {
    ASSERT_TRUE(dm->fnAccDatConnected());
    Exec(CompanyFile(), "DELETE FROM ACCVERSION");
    // Only REC 1 holds the version. With just row 2 present the result is the zero version, and no
    // box is shown.
    Exec(CompanyFile(), "INSERT INTO ACCVERSION (REC, MAJOR, MINOR1, MINOR2) VALUES (2, 9, 1, 0)");
    EXPECT_EQ(dm->fnGetDataBaseVer(), "0.0.0");
    Exec(CompanyFile(), "INSERT INTO ACCVERSION (REC, MAJOR, MINOR1, MINOR2) VALUES (1, 9, 10, 3)");
    // Each part prints as a plain number, so 10 is neither padded nor cut.
    EXPECT_EQ(dm->fnGetDataBaseVer(), "9.10.3");
    // Reading the version leaves no company transaction open.
    EXPECT_FALSE(dm->IBTransactionDAT.Active());
    EXPECT_TRUE(boxes.Boxes().empty());

    // The module disconnects, the table is dropped on another attachment, and the module
    // reconnects, so the next read meets a missing table.
    dm->AccDatDisconnect();
    Exec(CompanyFile(), "DROP TABLE ACCVERSION");
    ASSERT_TRUE(dm->fnAccDatConnected());
    // An unreadable version table also gives the zero version, but this time one box is shown.
    EXPECT_EQ(dm->fnGetDataBaseVer(), "0.0.0");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("データベースのバージョンの取得に失敗しました。", 0), 0u);
}

TEST_F(DataModuleTest, DataAndCodeTypeNamesAndTheirErrors) {
    EXPECT_EQ(dm->GetDataTypeName(1), "法人");
    EXPECT_EQ(dm->GetDataTypeName(3), "医療法人");
    // An empty name is a valid answer for this pair.
    EXPECT_EQ(dm->GetCodeTypeName(1, 1, true), "");
    EXPECT_EQ(dm->GetCodeTypeName(2, 3, false), "クリニック");
    EXPECT_EQ(dm->GetCodeTypeName(2, 4, true), "個人／農業");
    // Unknown types throw runtime_error with the rejected value in the message.
    EXPECT_THROW_MESSAGE(dm->GetDataTypeName(4), std::runtime_error,
                         "このプログラムでは、該当のデータタイプを処理することが出来ません。(DataType=4)");
    // For data type 1 an unknown code type gets the data-type message; for types 2 and 3 it gets
    // the code-type message.
    EXPECT_THROW_MESSAGE(dm->GetCodeTypeName(1, 2, false), std::runtime_error,
                         "このプログラムでは、該当のデータタイプを処理することが出来ません。(CodeType=2)");
    EXPECT_THROW_MESSAGE(dm->GetCodeTypeName(2, 5, false), std::runtime_error,
                         "このプログラムでは、該当のコードタイプを処理することが出来ません。(CodeType=5)");
    EXPECT_THROW_MESSAGE(dm->GetCodeTypeName(3, 2, false), std::runtime_error,
                         "このプログラムでは、該当のコードタイプを処理することが出来ません。(CodeType=2)");
    // Zero is out of range as well.
    EXPECT_THROW_MESSAGE(dm->GetCodeTypeName(0, 1, false), std::runtime_error,
                         "このプログラムでは、該当のデータタイプを処理することが出来ません。(DataType=0)");
}

TEST_F(DataModuleTest, DataListRowsOfAPath) {
    struct Case {
        const char* path;
        int rec;
        int child;
    } cases[] = {
        {"/srv/orvane/data/0003/0002", 3, 2},
        {"C:\\ORVANE\\CB_DATA\\0005", 5, 0},
        {"/home/x/tessorzaimu/work", 0, 0},
        {"   ", 0, 0},
    };
    // A data folder followed by two numeric folders gives rec and child, and a single numeric
    // folder gives child 0. A path without such folders, or one of blanks only, gives 0 for both.
    for (const Case& c : cases) {
        int rec = -1, child = -1;
        // Both outputs start at -1, which shows they are written even when the answer is 0.
        dm->FindDataListRec(c.path, rec, child);
        EXPECT_EQ(rec, c.rec) << c.path;
        EXPECT_EQ(child, c.child) << c.path;
    }
    std::string recText, childText;
    // The folder texts keep their leading zeros, and anything after the second folder is ignored.
    TDM::SplitDataPath("/a/DATA/0003/0002/x", recText, childText);
    EXPECT_EQ(recText, "0003");
    EXPECT_EQ(childText, "0002");

    // Away from stand-alone mode the system database's list answers; the last row found wins.
    // (Host "127.0.0.1" attaches locally even here.)
    ctx.Connection.DataPlaceMode = 1;
    ctx.Connection.ServerName = "127.0.0.1";
    // Three rows name the path: one in upper case, and two in lower case in groups 1 and 2.
    Exec(SystemFile(), "INSERT INTO DATALIST (REC, GROUPID, PASNAME) VALUES (4, 1, '/SRV/ORVANE/DATA/0003/0002')");
    Exec(SystemFile(), "INSERT INTO DATALIST (REC, GROUPID, PASNAME) VALUES (9, 1, '/srv/orvane/data/0003/0002')");
    Exec(SystemFile(), "INSERT INTO DATALIST (REC, GROUPID, PASNAME) VALUES (12, 2, '/srv/orvane/data/0003/0002')");
    ASSERT_TRUE(dm->fnAccDefConnected());
    int rec = -1, child = -1;
    dm->FindDataListRec("/srv/orvane/data/0003/0002", rec, child);
    // Row 9 is the answer among the three. Child comes back 0 in this mode although the path holds
    // a second numeric folder.
    EXPECT_EQ(rec, 9);
    EXPECT_EQ(child, 0);
}

TEST_F(DataModuleTest, SystemRegistryReadsCreateRowsAndWritesOnlyUpdate) {
    ASSERT_TRUE(dm->fnAccDefConnected());
    // Reading a missing key inserts it with the given default, as the direct query confirms.
    EXPECT_EQ(dm->funcGetSysReg("科目コード桁数", kRegInteger, "4").Integer, 4);
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT STEXT FROM SYSREG WHERE OPCODE=10011 AND SCODE='科目コード桁数'"), 4);
    EXPECT_TRUE(dm->funcPutSysReg("科目コード桁数", kRegInteger, 10011, TRegValue::OfInteger(6)));
    EXPECT_EQ(dm->funcGetSysReg("科目コード桁数", kRegInteger, "4").Integer, 6);
    // Writing a missing key reports success yet inserts nothing, because writes only update.
    EXPECT_TRUE(dm->funcPutSysReg("未登録", kRegInteger, 10011, TRegValue::OfInteger(6)));
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT COUNT(*) FROM SYSREG WHERE SCODE='未登録'"), 0);

    // The module disconnects first, then the table is dropped on another attachment.
    dm->IBDatabaseDEF.Disconnect();
    Exec(SystemFile(), "DROP TABLE SYSREG");
    ASSERT_TRUE(dm->fnAccDefConnected());
    EXPECT_EQ(dm->funcGetSysReg("科目コード桁数", kRegInteger, "4").Integer, 4);  // the default, after the report
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("システム共通変数の取得に失敗しました。", 0), 0u);
    // The failed read must not leave the system transaction open.
    EXPECT_FALSE(dm->IBTransactionDEF.Active());
}

TEST_F(DataModuleTest, CompanyRegistryTypeWordsAndDefaults) {
    ASSERT_TRUE(dm->fnAccDatConnected());
    // Company registry reads also create a missing row, storing the type word and the default
    // text.
    EXPECT_EQ(GetAccReg(*dm, "基本設定", "合算データ数", kRegInteger, "0").Integer, 0);
    EXPECT_EQ(QueryInt(CompanyFile(), "SELECT COUNT(*) FROM ACCREG WHERE AGROUP='基本設定' AND ACODE='合算データ数' AND ATYPE='整数' AND ATEXT='0'"), 1);

    PutAccReg(*dm, "g", "flag", kRegBoolean, TRegValue::OfBoolean(true));
    EXPECT_TRUE(GetAccReg(*dm, "g", "flag", kRegBoolean, "FALSE").Boolean);
    // Boolean reads accept TRUE in any letter case when it is stored as text.
    PutAccReg(*dm, "g", "flag", kRegText, TRegValue::OfText("true"));
    EXPECT_TRUE(GetAccReg(*dm, "g", "flag", kRegBoolean, "FALSE").Boolean);
    // "1" is not read as true.
    PutAccReg(*dm, "g", "flag", kRegText, TRegValue::OfText("1"));
    EXPECT_FALSE(GetAccReg(*dm, "g", "flag", kRegBoolean, "FALSE").Boolean);
    // On read, an unknown type word yields the text "Data Type Error" instead of throwing. On
    // write it throws invalid_argument, as the last check shows.
    TRegValue unknown = GetAccReg(*dm, "g", "flag", "色", "x");
    EXPECT_EQ(unknown.Text, "Data Type Error");

    PutAccReg(*dm, "g", "day", kRegDate, TRegValue::OfDate(2019y / May / 1));
    // Dates are stored as yyyy/mm/dd text.
    EXPECT_EQ(GetAccReg(*dm, "g", "day", kRegText, "").Text, "2019/05/01");
    EXPECT_EQ(GetAccReg(*dm, "g", "day", kRegDate, "").Date, 2019y / May / 1);
    PutAccReg(*dm, "g", "amount", kRegAmount, TRegValue::OfAmount(-12345000));
    // Amounts are held scaled by 10000, so -12345000 prints as -1234.5 with trailing zeros
    // dropped.
    EXPECT_EQ(GetAccReg(*dm, "g", "amount", kRegText, "").Text, "-1234.5");
    EXPECT_EQ(GetAccReg(*dm, "g", "amount", kRegAmount, "").Amount, -12345000);
    DeleteAccReg(*dm, "g", "amount");
    // After the delete, the default text "7" is read as 7 scaled by 10000, giving 70000.
    EXPECT_EQ(GetAccReg(*dm, "g", "amount", kRegAmount, "7").Amount, 70000);

    // Nothing stored reads back as a single space.
    EXPECT_EQ(GetHoukokuText(*dm, "h", "c", kRegText), " ");
    EXPECT_EQ(GetHoukokuText(*dm, "h", "c", kRegText, "既定"), " ");  // the row now exists with " "
    // A key that was never read before returns the given default.
    EXPECT_EQ(GetHoukokuText(*dm, "h", "d", kRegText, "既定"), "既定");
    EXPECT_FALSE(dm->IBTransactionDAT.Active());

    // A caller's transaction stays open: the registry commits only what it started.
    dm->IBTransactionDAT.StartTransaction();
    // PutAccReg joins the open transaction and leaves it open.
    PutAccReg(*dm, "g", "open", kRegInteger, TRegValue::OfInteger(5));
    EXPECT_TRUE(dm->IBTransactionDAT.Active());
    // The rollback removes the write, so the write was not committed separately.
    dm->IBTransactionDAT.Rollback();
    EXPECT_EQ(QueryInt(CompanyFile(), "SELECT COUNT(*) FROM ACCREG WHERE ACODE='open'"), 0);
    EXPECT_THROW(PutAccReg(*dm, "g", "x", "色", TRegValue::OfText("x")), std::invalid_argument);
}

TEST_F(DataModuleTest, ReadingTypeWordsFromStoredTexts) {
    struct Case {
        const char* type;
        const char* stored;
        int64_t integer;
        bool boolean;
        int64_t amount;
    } cases[] = {
        {kRegInteger, "12", 12, false, 0}, {kRegInteger, "", 0, false, 0},   {kRegInteger, "1.5", 0, false, 0},
        {kRegBoolean, "TRUE", 0, true, 0}, {kRegBoolean, "True", 0, true, 0}, {kRegBoolean, "1", 0, false, 0},
        {kRegAmount, "10.25", 0, false, 102500}, {kRegAmount, "abc", 0, false, 0}, {kRegAmount, "0.00001", 0, false, 0},
    };
    for (const Case& c : cases) {
        // Fields the type word does not use stay zero or false. Text that is not a whole number
        // ("1.5") reads as integer 0, and "0.00001" reads as amount 0.
        TRegValue v = ReadRegText(c.type, c.stored);
        EXPECT_EQ(v.Integer, c.integer) << c.type << c.stored;
        EXPECT_EQ(v.Boolean, c.boolean) << c.type << c.stored;
        EXPECT_EQ(v.Amount, c.amount) << c.type << c.stored;
    }
    // Empty text reads back as one space, matching the registry reads.
    EXPECT_EQ(ReadRegText(kRegText, "").Text, " ");
    // An impossible date such as 30 February reads as kZeroDate, and kZeroDate formats as empty
    // text.
    EXPECT_EQ(ReadRegText(kRegDate, "2020/2/30").Date, kZeroDate);
    EXPECT_EQ(FormatRegText(kRegDate, TRegValue::OfDate(kZeroDate)), "");
}

TEST_F(DataModuleTest, StatementFactoriesBindTheRightTransactions) {
    // ACCDEF binds to the system transaction and ACCDAT to the company transaction. The snapshot
    // flag selects IBTransactionDATSS but keeps the company database.
    auto def = dm->CreateAccQuery("ACCDEF");
    auto dat = dm->CreateAccSql("ACCDAT");
    auto snap = dm->CreateAccQuery("ACCDAT", true);
    ASSERT_TRUE(def && dat && snap);
    EXPECT_EQ(&def->Transaction(), &dm->IBTransactionDEF);
    EXPECT_EQ(&dat->Transaction(), &dm->IBTransactionDAT);
    EXPECT_EQ(&snap->Transaction(), &dm->IBTransactionDATSS);
    EXPECT_EQ(&snap->Database(), &dm->IBDatabaseDAT);
    // New statements start without SQL text.
    EXPECT_TRUE(def->SQL().empty());
}

TEST_F(DataModuleTest, JournalCountsAndTotalNames) {
    // Three journal rows: one plain, one with DELFLG set and one with UPDFLG set.
    for (const char* row : {"1, 0, 0", "2, 1, 0", "3, 0, 1"})
        Exec(CompanyFile(), std::string("INSERT INTO SIWAKE (SEQNO, DELFLG, UPDFLG, DENDATE, PERIOD) VALUES (") + row +
                                ", '2024-04-01', 1)");
    Exec(CompanyFile(), "UPDATE ACCTOTALNAME SET PLUSNAME = '当期純利益' WHERE KGROUP = '5880'");
    ASSERT_TRUE(dm->fnAccDatConnected());
    // The total counts all 3 rows, the valid count leaves out the deleted row (2), and the
    // updated-or-deleted count is 2.
    EXPECT_EQ(dm->GetSiwakeCount(), 3);
    EXPECT_EQ(dm->GetYukouSiwakeCount(), 2);
    EXPECT_EQ(dm->GetUpDelSiwakeCount(), 2);
    EXPECT_EQ(dm->fnGetAccTotalName("PLUSNAME", "5880"), "当期純利益");
    // An unknown group gives empty text.
    EXPECT_EQ(dm->fnGetAccTotalName("PLUSNAME", "9999"), "");
    // A column argument that is not a plain column name is refused with invalid_argument.
    EXPECT_THROW(dm->fnGetAccTotalName("PLUSNAME FROM X;--", "5880"), std::invalid_argument);
    // Table and field names match regardless of letter case.
    EXPECT_TRUE(dm->fnExistence_Field(dm->IBDatabaseDAT, "siwake", "updflg"));
    EXPECT_TRUE(dm->fnExistence_Table(dm->IBDatabaseDAT, "TUSIN_ID"));
    EXPECT_FALSE(dm->fnExistence_Table(dm->IBDatabaseDAT, "NO_SUCH_TABLE"));
}

// The counts of a data set in use are taken once, beside the work on it, and serve until the data
// set is released; a count that cannot be taken there is taken on the data module's attachment.
TEST_F(DataModuleTest, JournalCountsTakenBesideServeUntilTheRelease) {
    const auto insert = [&](const char* row) {
        Exec(CompanyFile(), std::string("INSERT INTO SIWAKE (SEQNO, DELFLG, UPDFLG, DENDATE, PERIOD) VALUES (") + row +
                                ", '2024-04-01', 1)");
    };
    for (const char* row : {"1, 0, 0", "2, 1, 0", "3, 0, 1"}) insert(row);
    ASSERT_TRUE(dm->fnAccDatConnected());
    // TSiwakeCounts holds the valid count and then the total, as {2, 3} shows against the three
    // rows.
    EXPECT_EQ(dm->GetSiwakeCounts(), (TSiwakeCounts{2, 3}));

    // StartSiwakeCount takes the counts once; the row inserted next is not seen while the data set
    // stays connected.
    dm->StartSiwakeCount();
    EXPECT_EQ(dm->GetSiwakeCounts(), (TSiwakeCounts{2, 3}));
    insert("4, 0, 0");
    EXPECT_EQ(dm->GetSiwakeCounts(), (TSiwakeCounts{2, 3}));
    dm->AccDatDisconnect();
    ASSERT_TRUE(dm->fnAccDatConnected());
    // Reconnecting releases the old counts, so the new row is counted: 3 valid out of 4.
    EXPECT_EQ(dm->GetSiwakeCounts(), (TSiwakeCounts{3, 4}));

    // A task on a missing file yields nullopt from Wait rather than throwing.
    TSiwakeCountTask nowhere(dir.File("missing.fdb"), dm->IBDatabaseDAT.Params());
    EXPECT_EQ(nowhere.Wait(), std::nullopt);
}

TEST_F(DataModuleTest, PermissionComesFromSwitchesOrTheOperatorsLicence) {
    ASSERT_TRUE(dm->fnAccDatConnected());
    // With no switch and no licence rows, permission is refused.
    EXPECT_FALSE(dm->IsDataPermitted());
    // A JobLevel of 9 alone grants permission.
    dm->JobLevel = 9;
    EXPECT_TRUE(dm->IsDataPermitted());
    dm->JobLevel = 0;
    dm->StandAloneSwitch = 1;
    EXPECT_TRUE(dm->IsDataPermitted());
    dm->StandAloneSwitch = 0;
    // With both licence rows present for operator 10011, permission is granted.
    Exec(CompanyFile(), "INSERT INTO OPLICENSE (OPCODE) VALUES (10011)");
    Exec(CompanyFile(), "INSERT INTO OPDEFSISETU (OPCODE, SCODE) VALUES (10011, ' ')");
    EXPECT_TRUE(dm->IsDataPermitted());
}

TEST_F(DataModuleTest, SystemIniRowsAndLogonRows) {
    ASSERT_TRUE(dm->fnAccDefConnected());
    TSystemIniRec r;
    EXPECT_TRUE(dm->GetSysIni(20, r));
    // Row 21 does not exist, so GetSysIni returns false.
    EXPECT_FALSE(dm->GetSysIni(21, r));
    r.REC = 20;
    r.RESERVE1 = 1;
    r.SYSTEXT = "共有";
    // SetSysIni writes the row that REC names, and reading it back confirms both fields.
    ASSERT_TRUE(dm->SetSysIni(r));
    TSystemIniRec back;
    ASSERT_TRUE(dm->GetSysIni(20, back));
    EXPECT_EQ(back.RESERVE1, 1);
    EXPECT_EQ(back.SYSTEXT, "共有");

    Exec(SystemFile(), "INSERT INTO LOGONUSERLIST (OPCODE, APPVERSION, GROUPID, LOGINCODE) VALUES (10011, 1, 1, 11)");
    Exec(SystemFile(), "INSERT INTO LOGONUSERLIST (OPCODE, APPVERSION, GROUPID, LOGINCODE) VALUES (10012, 1, 1, 12)");
    // Only the current operator's row is removed, which leaves 10012.
    dm->DeleteLogonInfo();
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT COUNT(*) FROM LOGONUSERLIST"), 1);
    EXPECT_EQ(QueryInt(SystemFile(), "SELECT MIN(OPCODE) FROM LOGONUSERLIST"), 10012);
}

TEST_F(DataModuleTest, DeferredTimersRunOnceAndClearTheirState) {
    std::vector<std::string> started;
    // The hook records each start instead of launching anything.
    ctx.Frame.StartProcess = [&](const std::string& name, int mode, const std::string& params) {
        started.push_back(name + "|" + std::to_string(mode) + "|" + params);
        return 1;
    };
    dm->TimerSyoriKidou.Fire();  // disabled: nothing
    dm->StartSyoriDeferred("QnDataSenkaku", 1, "SyoriType=3");
    // The first firing starts the process and disables the timer, so the second firing does
    // nothing.
    dm->TimerSyoriKidou.Fire();
    dm->TimerSyoriKidou.Fire();
    // Removing the hook keeps it from holding a reference to `started` after this scope.
    ctx.Frame.StartProcess = nullptr;
    EXPECT_EQ(started, std::vector<std::string>{"QnDataSenkaku|1|SyoriType=3"});
    EXPECT_FALSE(dm->TimerSyoriKidou.Enabled);
    // The stored class name is cleared once the process has started.
    EXPECT_TRUE(dm->SyoriClassName.empty());

    dm->TimerFormClose.Enabled = true;
    dm->TimerFormClose.Tag = 4242;  // no such window: posting is not an error
    // Firing resets Tag to 0 and disables the timer.
    dm->TimerFormClose.Fire();
    EXPECT_EQ(dm->TimerFormClose.Tag, 0);
    EXPECT_FALSE(dm->TimerFormClose.Enabled);
}

}  // namespace
}  // namespace rendo
