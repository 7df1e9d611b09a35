#include "TUtiwakesyoDataExport.h"

#include <filesystem>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "AppInfo.h"
#include "AtomicFile.h"
#include "BookedAccounts.h"
#include "ConnectionSettings.h"
#include "DataModule.h"
#include "DataModuleEngine.h"
#include "DbErrorReport.h"
#include "Cp932.h"
#include "DbTestSupport.h"
#include "JournalBooks.h"
#include "MessageBox.h"
#include "RunExport.h"
#include "ScopedEnv.h"
#include "SelectedData.h"
#include "WorkFolders.h"

namespace rendo {
namespace {

using test::ScopedEnv;
using test::TempDir;

// The export object over the data module's open company database: a sample data set in a
// temporary folder opened as the wizard opens it, the engine error files in the product folder.
class UtiwakesyoDataExportTest : public ::testing::Test {
protected:
    explicit UtiwakesyoDataExportTest(size_t dataSet = 1) : company(dataSet) {}  // 1: the short first year

    void SetUp() override {
        savedFolders_ = WorkFolders();
        TConnectionSettings& cs = ctx.Connection;
        cs.DbUser = "ANCPPO";
        cs.SelectedDataPath = company.dir.Path().string();
        cs.LogDir = dir.File("log");
        std::filesystem::create_directories(cs.LogDir);
        WorkFolders().ProductDir = dir.Path().string();
        WriteFileAtomically(dir.File("hklm.reg"), "");
    }
    void TearDown() override {
        WorkFolders() = savedFolders_;
    }

    //! Opens the data set, runs the whole-year export and closes it again.
    TOutcomeCode Export(const std::string& file) {
        TDM dm(ctx);
        EXPECT_TRUE(dm.fnAccDatConnected());
        EXPECT_TRUE(dm.fnGetAccInfo());
        const TACCINF& info = ctx.Selected.AccInf;
        TUtiwakesyoDataExport ex("/opt/rendo/rendo-export", file, 1, appInfo);
        const TExportConditions conditions = MakeExportConditions(
            ex.Target(), info, "", TPeriodRange(info.StartCell, info.EndCell, info.EndCell), TTaxMode::Including, file);
        TDataModuleEngine engine(dm);
        const TExportRun run = RunExport([&] { ex.SaveIntermediateFile(conditions, engine); });
        if (run.message) ctx.Show(run.message->kind, run.message->text);
        const TOutcomeCode result = run.outcome;
        dm.AccDatDisconnect();
        ex.SaveTargetSettings();
        return result;
    }

    test::TSampleCompanyDb company;
    TempDir dir;
    ScopedEnv appData{"RENDO_COMMON_APPDATA", dir.File("appdata")};
    ScopedEnv hklm{"RENDO_HKLM", dir.File("hklm.reg")};
    TAppInfoRec appInfo;
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scoped{boxes};
    TSessionContext ctx{&boxes};

private:
    TWorkFolders savedFolders_;
};

TEST_F(UtiwakesyoDataExportTest, WritesEveryAccountOfTheDataSet) {
    company.db.Disconnect();
    const std::string file = dir.File("UG13.xml");
    ASSERT_EQ(Export(file), TOutcomeCode::Created);
    EXPECT_TRUE(boxes.Boxes().empty());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_NE(bytes.find("<KANJYOKAMOKU Count=\"1\"><KANJYOKAMOKU_CODE>111</KANJYOKAMOKU_CODE>"), std::string::npos);
}

// The engine reports a database error and carries on with what it had read; the export must not
// pass that off as the data set's balances.
TEST_F(UtiwakesyoDataExportTest, DatabaseErrorInTheEngineWritesNoFile) {
    TFbTransaction write(company.db, {"write", "concurrency", "nowait"});
    write.StartTransaction();
    TFbQuery drop(write);
    drop.SetSQL("DROP PROCEDURE SP_SISANHYO");
    drop.ExecSQL();
    write.Commit();
    company.db.Disconnect();

    const std::string file = dir.File("UG13.xml");
    WriteFileAtomically(file, "previous file");
    EXPECT_EQ(Export(file), TOutcomeCode::Failed);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].kind, MsgKind::Error);
    EXPECT_EQ(boxes.Boxes()[1].text, "科目の集計処理に失敗しました。\r\r");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, "previous file");
    EXPECT_TRUE(std::filesystem::exists(dir.File("log/FB_ERROR.TXT"))) << "the engine's own report, in the log folder";
    EXPECT_FALSE(std::filesystem::exists(dir.File("FB_ERROR.TXT"))) << "not in the folder above the programs";
}

// An escape pasted into an account's name: the file would be no XML, so none is written and the
// user learns which account to mend.
TEST_F(UtiwakesyoDataExportTest, ANameWithAControlCharacterWritesNoFile) {
    TFbTransaction write(company.db, {"write", "concurrency", "nowait"});
    write.StartTransaction();
    TFbQuery update(write);
    update.SetSQL("UPDATE KAMOKUMST SET KNAME = SUBSTRING(KNAME FROM 1 FOR 1) || ASCII_CHAR(27) || "
                  "SUBSTRING(KNAME FROM 2) WHERE USERCODE = '111'");
    update.ExecSQL();
    write.Commit();
    company.db.Disconnect();

    const std::string file = dir.File("UG13.xml");
    WriteFileAtomically(file, "previous file");
    EXPECT_EQ(Export(file), TOutcomeCode::Failed);
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().kind, MsgKind::Error);
    EXPECT_EQ(boxes.Boxes().back().text, "科目名に制御文字が含まれています。\r科目ｺｰﾄﾞ:111\r");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, "previous file");
}

// One account or sub-account element of the file.
struct TFileEntry {
    std::string code, zandaka;
    std::vector<TFileEntry> subs;
};

// The text of the first <tag> element in text[from, to), or nullopt.
std::optional<std::string> ElementText(const std::string& text, const std::string& tag, size_t from, size_t to) {
    const std::string open = "<" + tag + ">", close = "</" + tag + ">";
    const size_t start = text.find(open, from);
    if (start == std::string::npos || start >= to) return std::nullopt;
    const size_t end = text.find(close, start);
    if (end == std::string::npos || end > to) return std::nullopt;
    return text.substr(start + open.size(), end - start - open.size());
}

// The account elements of an intermediate file in their order, each with its sub-account elements.
std::vector<TFileEntry> AccountsInFile(const std::string& xml) {
    std::vector<size_t> starts;
    for (size_t at = xml.find("<KANJYOKAMOKU Count="); at != std::string::npos;
         at = xml.find("<KANJYOKAMOKU Count=", at + 1))
        starts.push_back(at);
    std::vector<TFileEntry> accounts;
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t from = starts[i], to = i + 1 < starts.size() ? starts[i + 1] : xml.size();
        TFileEntry account;
        account.code = ElementText(xml, "KANJYOKAMOKU_CODE", from, to).value_or("?");
        account.zandaka = ElementText(xml, "KANJYOKAMOKU_ZANDAKA", from, to).value_or("?");
        for (size_t at = xml.find("<HOJYOKAMOKU Count=", from); at < to; at = xml.find("<HOJYOKAMOKU Count=", at + 1)) {
            const size_t end = std::min(xml.find("</HOJYOKAMOKU>", at), to);
            account.subs.push_back({ElementText(xml, "HOJYOKAMOKU_CODE", at, end).value_or("?"),
                                    ElementText(xml, "HOJYOKAMOKU_ZANDAKA", at, end).value_or("?"), {}});
        }
        accounts.push_back(std::move(account));
    }
    return accounts;
}

// A closing balance as the importing product reads it: whole yen rounded half away from zero,
// contra accounts (directions 2 and 4) negated, nothing at all for exactly zero.
std::string ExpectedZandaka(Money close, int dir) {
    const int64_t raw = dir == 2 || dir == 4 ? -close.Raw() : close.Raw();
    if (raw == 0) return {};
    return std::to_string((raw >= 0 ? raw + 5000 : raw - 5000) / 10000);
}

// The user codes of the accounts in use, by internal code.
std::map<std::string, std::string> UserCodes(TFbDatabase& db) {
    TFbTransaction tr(db, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL("SELECT KCODE, USERCODE FROM KAMOKUMST WHERE USE = 1");
    std::map<std::string, std::string> codes;
    for (q.Open(); !q.Eof(); q.Next()) codes[q.FieldByName("KCODE").AsString()] = q.FieldByName("USERCODE").AsString();
    q.Close();
    tr.Commit();
    return codes;
}

class MedicalExportTest : public UtiwakesyoDataExportTest {
protected:
    MedicalExportTest() : UtiwakesyoDataExportTest(7) {}  // the medical corporation
};

// More accounts than the medical table's fixed size, each with a balance: every one of them is in
// the file once, with the balance of the books.
TEST_F(MedicalExportTest, LargeChartWritesEveryAccountWithItsBalance) {
    test::AddAccountsWithBalances(company.db, 700, {"01", "10"});
    const test::TBookBalances books = test::FromTheBooks(company.db, 0, 1, 16);
    const std::map<std::string, std::string> userCodes = UserCodes(company.db);
    size_t withBalance = 0;
    for (const auto& [kcode, figures] : books.accounts) withBalance += figures.close.IsZero() ? 0 : 1;
    ASSERT_GE(withBalance, 700u);
    company.db.Disconnect();

    const std::string file = dir.File("UG13.xml");
    ASSERT_EQ(Export(file), TOutcomeCode::Created);
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_TRUE(ctx.Selected.AccInf.MedicalMode);
    ASSERT_EQ(ctx.Selected.AccInf.StartCell, 0);  // the whole year: periods 1 to 16
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    const std::vector<TFileEntry> accounts = AccountsInFile(FromCp932(bytes));

    std::map<std::string, const TFileEntry*> byCode;
    for (const TFileEntry& a : accounts) EXPECT_TRUE(byCode.emplace(a.code, &a).second) << a.code << " twice";
    EXPECT_EQ(accounts.size(), books.direction.size());
    for (const auto& [kcode, direction] : books.direction) {
        const std::string& user = userCodes.at(kcode);
        const auto found = byCode.find(user);
        if (found == byCode.end()) {
            ADD_FAILURE() << user << " is missing from the file";
            continue;
        }
        const TFileEntry& a = *found->second;
        const auto booked = books.accounts.find(kcode);
        EXPECT_EQ(a.zandaka, ExpectedZandaka(booked == books.accounts.end() ? Money() : booked->second.close, direction))
            << user;
        if (!books.hasSubAccounts.at(kcode)) {
            EXPECT_TRUE(a.subs.empty()) << user;
            continue;
        }
        std::set<std::string> inFile;
        for (const TFileEntry& sub : a.subs) {
            inFile.insert(sub.code);
            const auto b = books.subs.find({kcode, sub.code});
            EXPECT_EQ(sub.zandaka, ExpectedZandaka(b == books.subs.end() ? Money() : b->second.close, direction))
                << user << "-" << sub.code;
        }
        for (const auto& [key, figures] : books.subs) {
            if (key.first == kcode && !figures.close.IsZero()) {
                EXPECT_TRUE(inFile.count(key.second)) << user << "-" << key.second << " is missing from the file";
            }
        }
    }
}

}  // namespace
}  // namespace rendo
