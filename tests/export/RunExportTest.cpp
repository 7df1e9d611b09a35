/*
 * Tests RunExport with a target whose data comes from in-memory balance tables through the real
 * writer. RunExport either writes the file or returns an outcome with a message. The fixture shows
 * that message as a box and counts the stop of the animation. The cases cover a clean write,
 * failures that must leave the existing file intact and leave no temporary file, a refusal to
 * replace a file that is not an intermediate file, and a missing folder. A last test maps each
 * outcome to its number and its closing message.
 */
#include "RunExport.h"
#include "TComDataExport.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "AppInfo.h"
#include "AtomicFile.h"
#include "Cp932.h"
#include "EDataExportError.h"
#include "MessageBox.h"
#include "ScopedEnv.h"
#include "TUtiwakesyoDataMake.h"
#include "TempDir.h"

namespace rendo {
namespace {

using test::ScopedEnv;
using test::TempDir;

// A target whose DATA comes from tables in memory through the real writer, or from a stand-in
// failure when `fail` is set.
class TTableExport : public TComDataExport {
public:
    // The target description gives the kind, the code UG13 and two titles, the second with a %s
    // placeholder.
    TTableExport(const std::string& programPath, const std::string& exportFileName, int32_t callerValue,
                 const TAppInfoRec& appInfo)
        : TComDataExport({TTargetKind::UG, "UG13", "内訳概況書のロメダ（内訳書）", "内訳概況書のロメダ from %s（内訳書）"},
                         programPath, exportFileName, callerValue, appInfo) {}
    // `fail` runs before any data is written, so a throw from it comes out of the middle of
    // WriteIntermediateFile as a real writer error would.
    void Save(const TExportConditions& conditions) {
        WriteIntermediateFile(conditions, [this](TXmlSaveDoc& xml) {
            if (fail) fail();
            make.WriteDataNode(xml);
        });
    }
    // Adds one row and a SortTable entry holding its index, so the writer emits it. For example,
    // Account("111", "現金") on empty tables gives KCODE "0111", a closing balance of 1000 and sort
    // index 0.
    TBALANCE& Account(const std::string& usercode, const std::string& name) {
        TBALANCE& row = make.BalanceTable.emplace_back();
        row.KMKREC.KCODE = "0" + usercode;
        row.KMKREC.USERCODE = usercode;
        row.KMKREC.KNAME = name;
        row.KMKREC.TAISHAKU = 1;
        row.CLOSEBAL = Money::FromUnits(1000);
        make.SortTable.push_back({"", static_cast<int32_t>(make.BalanceTable.size() - 1)});
        return row;
    }

    // Members are built in declaration order: engine needs db and info, and make needs engine, so
    // these lines must keep their order.
    TEngineDatabase db;
    TACCINF info;
    TBalanceEngine engine{db, info, {}};
    TUtiwakesyoDataMake make{engine};
    std::function<void()> fail;
};


class RunExportTest : public ::testing::Test {
protected:
    // An empty hive file gives the registry lookup through RENDO_HKLM something to read, and one
    // account means a default run has data to write.
    RunExportTest() {
        WriteFileAtomically(dir.File("hklm.reg"), "");
        ex.Account("111", "現金");
    }

    // "(missing)" keeps an absent file apart from an empty one.
    std::string FileText() const {
        std::string bytes;
        if (!ReadWholeFile(exportFile, bytes)) return "(missing)";
        return bytes;
    }
    // Save's errors are not caught here; the tests expect RunExport to turn them into an outcome
    // and an optional message.
    TOutcomeCode Run() {
        const TExportConditions conditions{.ClientName = "サンプル商事株式会社", .ExportFile = exportFile};
        const TExportRun run = RunExport([&] { ex.Save(conditions); });
        // What the session does with a run's message: the animation stops, then the box.
        if (run.message) {
            ++stopped;
            boxes.Show(run.message->kind, run.message->text, {MsgButton::Ok});
        }
        return run.outcome;
    }
    // Nothing but the target itself in the folder: no temporary file left behind.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        // The fixture itself creates hklm.reg and appdata, so these two are skipped.
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (e.path().filename() != "hklm.reg" && e.path().filename() != "appdata")
                names.push_back(e.path().filename().string());
        return names;
    }

    // dir is declared first because the members below it build their paths from it.
    TempDir dir;
    ScopedEnv appData{"RENDO_COMMON_APPDATA", dir.File("appdata")};
    ScopedEnv hklm{"RENDO_HKLM", dir.File("hklm.reg")};
    TAppInfoRec appInfo;
    TTableExport ex{"/opt/rendo/rendo-export", "", 0, appInfo};
    std::string exportFile = dir.File("UG13.xml");
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scoped{boxes};
    int stopped = 0;
};

// A clean run shows no box and never stops the animation. The file is CP932 with a Shift_JIS
// declaration and carries the client name and the balance of 1000.
TEST_F(RunExportTest, WritesTheWholeFileWithoutAWord) {
    EXPECT_EQ(Run(), TOutcomeCode::Created);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(stopped, 0);
    const std::string text = FromCp932(FileText());
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<REPORT><SYSTEM>")) << text;
    EXPECT_NE(text.find("<KOMONSAKINAME>サンプル商事株式会社</KOMONSAKINAME>"), std::string::npos) << text;
    EXPECT_NE(text.find("<KANJYOKAMOKU_ZANDAKA>1000</KANJYOKAMOKU_ZANDAKA>"), std::string::npos) << text;
}

// Every failure shows one box and keeps the file that was there, whole.
TEST_F(RunExportTest, FailuresLeaveTheExistingFileUntouched) {
    struct Case {
        std::string name;
        std::function<void(TTableExport&)> arrange;
        MsgKind kind;
        std::string text;  // the box, or its start
        TOutcomeCode result;
    };
    // A name made only of full-width and ordinary spaces counts as empty. Error numbers 16 and 6
    // become Information boxes with Cancelled, and 1 becomes an Error with Failed. Each box reads
    // message, \r, detail, \r.
    const Case cases[] = {
        {"nameless account", [](TTableExport& e) { e.Account("622", "　 　"); }, MsgKind::Error,
         "空の科目名が設定されています。\r科目ｺｰﾄﾞ:622\r", TOutcomeCode::Failed},
        {"nameless sub-account",
         [](TTableExport& e) {
             TBALANCE& row = e.Account("122", "普通預金");
             row.HOJLIST.push_back({});
             row.HOJLIST.back().HCODE = "001";
             row.HOJCNT = 1;
         },
         MsgKind::Error, "空の補助名が設定されています。\r科目ｺｰﾄﾞ:122-001\r", TOutcomeCode::Failed},
        {"notice 16", [](TTableExport& e) { e.fail = [] { throw EDataExportError("対象データがありません。", "", 16); }; },
         MsgKind::Information, "対象データがありません。\r\r", TOutcomeCode::Cancelled},
        {"notice 6", [](TTableExport& e) { e.fail = [] { throw EDataExportError("中止", "詳細", 6); }; },
         MsgKind::Information, "中止\r詳細\r", TOutcomeCode::Cancelled},
        {"computation", [](TTableExport& e) { e.fail = [] { throw EDataExportError("科目の集計処理に失敗しました。", "", 1); }; },
         MsgKind::Error, "科目の集計処理に失敗しました。\r\r", TOutcomeCode::Failed},
        {"name without a Shift_JIS form", [](TTableExport& e) { e.Account("623", "雑費\xF0\x9F\x8D\xA3"); }, MsgKind::Error,
         "Shift_JIS(CP932)に変換できない文字が含まれています: KANJYOKAMOKU_NAME", TOutcomeCode::Failed},
    };
    // Each case resets the file, the boxes, the counter, the hook and the tables, so no case sees
    // another's state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileAtomically(exportFile, "previous file");
        boxes.Clear();
        stopped = 0;
        ex.fail = nullptr;
        ex.make.BalanceTable.clear();
        ex.make.SortTable.clear();
        ex.Account("111", "現金");
        c.arrange(ex);

        EXPECT_EQ(Run(), c.result);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].kind, c.kind);
        // starts_with allows the box to carry more text after the part the case names.
        EXPECT_TRUE(boxes.Boxes()[0].text.starts_with(c.text)) << boxes.Boxes()[0].text;
        EXPECT_EQ(stopped, 1);
        EXPECT_EQ(FileText(), "previous file");
        EXPECT_EQ(Files(), std::vector<std::string>{"UG13.xml"});
    }
}

// A mistyped target must not take the place of a database or a document: only an earlier
// intermediate file or an empty file is replaced.
TEST_F(RunExportTest, AFileThatIsNotAnIntermediateFileIsNeverReplaced) {
    // The length 20 takes every byte of the literal, its embedded zero byte and the final null
    // included; the constructor from a plain C string would stop at the zero.
    WriteFileAtomically(exportFile, std::string("\x01\x00\x39\x30 database pages", 20));
    EXPECT_EQ(Run(), TOutcomeCode::Failed);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "出力先のファイルは中間ファイルではないため、上書きできません。\r" + exportFile + "\r");
    EXPECT_EQ(FileText(), std::string("\x01\x00\x39\x30 database pages", 20));

    boxes.Clear();
    // An empty file may be replaced, and so may a file that an earlier run wrote.
    WriteFileAtomically(exportFile, "");
    EXPECT_EQ(Run(), TOutcomeCode::Created);
    EXPECT_EQ(Run(), TOutcomeCode::Created);  // and the file it wrote, again
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(RunExportTest, FolderThatIsNotThereIsAFailureNamingTheFile) {
    exportFile = dir.File("no-such-folder/UG13.xml");
    EXPECT_EQ(Run(), TOutcomeCode::Failed);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Error);
    EXPECT_NE(boxes.Boxes()[0].text.find(exportFile), std::string::npos) << boxes.Boxes()[0].text;
}

// Created speaks only when running stand-alone, Cancelled never speaks, and Failed always does;
// the outcome numbers are 0, 1 and 2.
TEST(ExportResultMessageTest, MessagesAndOutcomeCodes) {
    const struct {
        TOutcomeCode outcome;
        bool standAlone;
        int number;
        std::vector<std::string> texts;
    } cases[] = {
        {TOutcomeCode::Created, true, 0, {"中間ファイルが作成されました。\r"}},
        {TOutcomeCode::Created, false, 0, {}},
        {TOutcomeCode::Cancelled, true, 1, {}},
        {TOutcomeCode::Failed, true, 2, {"中間ファイルの作成に失敗しました。\r"}},
        {TOutcomeCode::Failed, false, 2, {"中間ファイルの作成に失敗しました。\r"}},
    };
    for (const auto& c : cases) {
        const std::optional<TMessage> said = ExportResultMessage(c.outcome, c.standAlone);
        EXPECT_EQ(OutcomeNumber(c.outcome), c.number);
        std::vector<std::string> texts;
        if (said) texts.push_back(said->text);
        EXPECT_EQ(texts, c.texts) << c.number << " " << c.standAlone;
    }
}

}  // namespace
}  // namespace rendo
