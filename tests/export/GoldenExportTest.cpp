// rendo-export as the user runs it, against the sample installation of the fixture
// "golden_installation": the files it writes are compared byte for byte with tests/golden
// (RENDO_UPDATE_GOLDEN=1 writes them instead), and its refusals and failures are checked by their
// exit status, their messages and the files they leave.

#include <fcntl.h>
#include <iconv.h>
#include <locale.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <filesystem>
#include <chrono>
#include <map>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "ClientSettings.h"
#include "Cp932.h"
#include "DataModule.h"
#include "DataRebuild.h"
#include "MessageBox.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "IniFile.h"
#include "InstallationState.h"
#include "PrivateServer.h"
#include "ScopedEnv.h"
#include "SampleEnvironment.h"
#include "SharedSettings.h"
#include "TempDir.h"

extern char** environ;

namespace rendo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

const std::string kInstall = RENDO_GOLDEN_INSTALL;

struct TRun {
    int status = -1;
    std::string err;  // standard error, where the message boxes go
    std::string out;
};

std::string Read(const std::string& path) {
    std::string bytes;
    return ReadWholeFile(path, bytes) ? bytes : std::string("(missing)");
}

//! The variables of the installation's env.sh.
std::map<std::string, std::string> InstallationEnvironment() { return ReadSampleEnvironment(kInstall + "/env.sh"); }

class GoldenExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(fs::exists(kInstall + "/env.sh")) << "the fixture makes " << kInstall; }

    //! Runs rendo-export with the installation's environment, in English whatever the locale the
    //! tests run under.
    TRun Export(std::vector<std::string> args, const std::string& password = {}) {
        std::map<std::string, std::string> env = InstallationEnvironment();
        if (!password.empty()) env["RENDO_PASSWORD"] = password;
        env["LANG"] = "C.UTF-8";
        args.insert(args.begin(), RENDO_EXPORT_PROGRAM);
        return Run(args, env);
    }
    //! Runs the program `args` names first with `env` over this process's environment (less its
    //! RENDO_PASSWORD and its locale's variables: the locale is the one `env` gives).
    TRun Run(std::vector<std::string> args, std::map<std::string, std::string> env) {
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string kv = *e;
            const std::string key = kv.substr(0, kv.find('='));
            const bool language = key == "LANG" || key == "LANGUAGE" || key.starts_with("LC_");
            if (!env.count(key) && key != "RENDO_PASSWORD" && !language) env[key] = kv.substr(kv.find('=') + 1);
        }
        std::vector<std::string> envText;
        for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& s : envText) envp.push_back(s.data());
        envp.push_back(nullptr);

        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        const std::string errFile = dir.File("stderr"), outFile = dir.File("stdout");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // No terminal either: a missing password must not end in a prompt.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
        pid_t pid = 0;
        TRun run;
        if (posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data()) == 0) {
            int wstatus = 0;
            waitpid(pid, &wstatus, 0);
            run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        run.err = Read(errFile);
        run.out = Read(outFile);
        return run;
    }
    std::vector<std::string> Full() const { return {"--operator", "11", "--password-file", kInstall + "/operator-password"}; }
    std::vector<std::string> Full(std::vector<std::string> more) const {
        std::vector<std::string> args = Full();
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    static void ExpectGolden(const std::string& file, const std::string& golden) {
        const std::string path = std::string(RENDO_GOLDEN_DIR) + "/" + golden;
        if (std::getenv("RENDO_UPDATE_GOLDEN")) {
            WriteFileAtomically(path, Read(file));
            return;
        }
        const std::string bytes = Read(file);
        EXPECT_TRUE(bytes == Read(path)) << file << " differs from " << golden;
    }

    //! Rows of the logon list, and the data sets whose information says anything but "free".
    static std::string DataFolder() {
        return InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/data";
    }
    static int LogonRows() { return test::LogonRowCount(DataFolder(), RENDO_EXPORT_PROGRAM); }
    static std::vector<std::string> DataSetsNotFree() { return test::DataSetsNotFree(DataFolder()); }

    TempDir dir;
};

// A data set rebuilt by the data selection's details holds the same books: its export is the golden
// file. The installation is left as it was found.
TEST_F(GoldenExportTest, ARebuiltDataSetExportsTheGoldenFile) {
    const std::string folder = DataFolder() + "/0003";
    const std::string original = dir.File("rwacc.fdb");
    fs::copy_file(folder + "/rwacc.fdb", original);
    const std::string info = Read(folder + "/rwacc.ini");
    ScriptedMessageBoxes boxes;
    TSessionContext ctx(&boxes);
    TSharedSettings shared;
    ReadDefaultLogin(fs::path(RENDO_EXPORT_PROGRAM).parent_path().string(), shared);
    ctx.Connection.ServerName = "testpc";
    ctx.Connection.DbUser = shared.DefaultDbUser;
    ctx.Connection.DbPassword = shared.DefaultDbPassword;
    ctx.Connection.LogDir = dir.File("log");
    fs::create_directories(ctx.Connection.LogDir);
    TRebuildResult result;
    {
        TDM dm(ctx);
        result = RebuildDataSet(ctx, folder);
    }
    EXPECT_TRUE(result.Done) << result.Message;
    EXPECT_TRUE(fs::exists(result.CopyAside));
    if (result.Done) {
        const std::string file = dir.File("ug13-0003-year.xml");
        const TRun run = Export(Full({"--row", "3", "--out", file}));
        EXPECT_EQ(run.status, 0) << run.err;
        ExpectGolden(file, "ug13-0003-year.xml");
    }
    fs::copy_file(original, folder + "/rwacc.fdb", fs::copy_options::overwrite_existing);
    if (!result.CopyAside.empty()) fs::remove(result.CopyAside);
    WriteFileAtomically(folder + "/rwacc.ini", info);
}

// Every small data set with a chart of corporations (the wizard lists no other), over the ranges
// the wizard offers and beyond: the whole year with its closing period, one month, the first
// quarter with its adjustment period, the closing period alone of a short year, tax excluded.
TEST_F(GoldenExportTest, FilesAreTheGoldenOnes) {
    const struct {
        std::vector<std::string> args;
        const char* golden;
    } cases[] = {
        {{"--row", "1"}, "ug13-0001-year.xml"},
        {{"--row", "1", "--tax", "excl"}, "ug13-0001-year-excl.xml"},
        {{"--row", "1", "--from", "2024-06", "--to", "2024-06"}, "ug13-0001-2024-06.xml"},
        {{"--row", "1", "--to", "3"}, "ug13-0001-q1.xml"},
        {{"--row", "2"}, "ug13-0002-year.xml"},
        {{"--row", "2", "--from", "7", "--to", "7"}, "ug13-0002-closing.xml"},
        {{"--row", "3"}, "ug13-0003-year.xml"},
        {{"--row", "3", "--to", "7"}, "ug13-0003-q1.xml"},
        {{"--row", "8"}, "ug13-0008-year.xml"},
        {{"--row", "8", "--tax", "excl"}, "ug13-0008-year-excl.xml"},
        {{"--row", "10"}, "ug13-0010-year.xml"},
    };
    // Each data information file ends as it was: marked in use and freed again with the same summary.
    const std::string data = InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/data";
    std::map<std::string, std::string> infoBefore;
    for (const char* set : {"0001", "0002", "0003", "0008", "0010"}) infoBefore[set] = Read(data + "/" + set + "/rwacc.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string file = dir.File(c.golden);
        std::vector<std::string> args = Full(c.args);
        args.insert(args.end(), {"--out", file});
        const TRun run = Export(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("中間ファイルが作成されました。"), std::string::npos) << run.err;
        ExpectGolden(file, c.golden);
        const TRun verify = Export({"--verify", file});
        EXPECT_EQ(verify.status, 0) << verify.err;
    }
    EXPECT_EQ(LogonRows(), 0);
    EXPECT_EQ(DataSetsNotFree(), std::vector<std::string>{});
    for (const auto& [set, bytes] : infoBefore) EXPECT_TRUE(Read(data + "/" + set + "/rwacc.ini") == bytes) << set;
}

//! Rows of a CSV text (quoted fields with doubled quotes; CR LF line ends), as a spreadsheet reads it.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field), field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.back().push_back(field), field.clear();
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

//! Code, sub-account code, name and balance of every entry of an intermediate file, read with
//! nothing but text search: one row per KANJYOKAMOKU and HOJYOKAMOKU, as the CSV has them.
std::vector<std::vector<std::string>> FileRows(const std::string& bytes) {
    const std::string text = FromCp932(bytes);
    auto element = [&](const std::string& name, size_t& at) {
        const std::string open = "<" + name + ">", close = "</" + name + ">";
        const size_t from = text.find(open, at) + open.size();
        at = text.find(close, from);
        std::string value = text.substr(from, at - from);
        for (const auto& [entity, c] : {std::pair<std::string, std::string>{"&amp;amp;", "&"}, {"&amp;lt;", "<"},
                                        {"&amp;gt;", ">"}, {"&amp;quot;", "\""}, {"&amp;apos;", "'"}})
            for (size_t k; (k = value.find(entity)) != std::string::npos;) value.replace(k, entity.size(), c);
        return value.empty() && name.ends_with("ZANDAKA") ? std::string("0") : value;
    };
    std::vector<std::vector<std::string>> rows;
    std::string account;
    for (size_t at = 0; (at = text.find("_CODE>", at)) != std::string::npos;) {
        const bool sub = text.compare(at - 11, 11, "HOJYOKAMOKU") == 0;
        const std::string prefix = sub ? "HOJYOKAMOKU" : "KANJYOKAMOKU";
        at = text.rfind("<", at);
        const std::string code = element(prefix + "_CODE", at);
        if (!sub) account = code;
        const std::string name = element(prefix + "_NAME", at);
        const std::string balance = element(prefix + "_ZANDAKA", at);
        rows.push_back({account, sub ? code : "", name, balance});
    }
    return rows;
}

// What --preview shows is what the file holds, read back by a CSV reader and by --verify; --check
// reports the sample corporation's books and writes nothing.
TEST_F(GoldenExportTest, PreviewCheckAndVerifyAgreeWithTheFile) {
    const std::string file = dir.File("year.xml");
    ASSERT_EQ(Export(Full({"--row", "1", "--out", file})).status, 0);
    const TRun preview = Export(Full({"--row", "1", "--preview", "--format", "csv"}));
    ASSERT_EQ(preview.status, 0) << preview.err;
    ASSERT_TRUE(preview.out.starts_with("\xEF\xBB\xBF")) << "a byte order mark for the spreadsheet";
    std::vector<std::vector<std::string>> csv = CsvRows(preview.out.substr(3));
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(csv.front(), (std::vector<std::string>{"科目コード", "補助コード", "名称", "残高", "前期同期", "増減", "増減率"}));
    // The file's own columns come first; last year's close each row.
    for (std::vector<std::string>& row : csv) row.resize(4);

    const TRun verify = Export({"--verify", file, "--format", "csv"});
    EXPECT_EQ(verify.status, 0) << verify.err;
    ASSERT_TRUE(verify.out.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(CsvRows(verify.out.substr(3)), csv) << "a file read back has no last year to show";

    csv.erase(csv.begin());
    const std::vector<std::vector<std::string>> held = FileRows(Read(file));
    EXPECT_GT(held.size(), 60u);
    EXPECT_EQ(csv, held);

    const std::string before = Read(file);
    const TRun check = Export(Full({"--row", "1", "--check"}));
    EXPECT_LE(check.status, 1) << check.out << check.err;
    EXPECT_TRUE(check.out.find("\n0 errors, ") != std::string::npos || check.out.starts_with("0 errors, ")) << check.out;
    EXPECT_EQ(Read(file), before);
    EXPECT_EQ(LogonRows(), 0);
    EXPECT_EQ(DataSetsNotFree(), std::vector<std::string>{});

    // A damaged file is refused with where the fault is.
    WriteFileAtomically(dir.File("cut.xml"), before.substr(0, before.find("<DATA>")) + "</REPORT>\n");
    const TRun refused = Export({"--verify", dir.File("cut.xml")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("line 2: REPORT lacks DATA after BASIC"), std::string::npos) << refused.err;
}

//! Last year's balance at the end of engine period `period` of every account ("code") and
//! sub-account ("code/sub") of the data set in `folder`, as the file signs it (contra accounts
//! negated), in whole yen; worked out with plain SQL from the previous year's rows of its company
//! database. A corporation's retained earnings are, as this year's, what its balance sheet leaves
//! for them. None when that year is not on record.
//! The company database of the data set in `folder`, attached with the installation's login.
void AttachCompany(TFbDatabase& db, const std::string& folder) {
    TSharedSettings shared;
    ReadDefaultLogin(fs::path(RENDO_EXPORT_PROGRAM).parent_path().string(), shared);
    db.SetDatabaseName(folder + "/rwacc.fdb");
    db.Params() = {"user_name=" + shared.DefaultDbUser, "password=" + shared.DefaultDbPassword, "lc_ctype=SJIS_0208"};
    db.Connect();
}

std::optional<std::map<std::string, int64_t>> PriorYearFromBooks(const std::string& folder, int period) {
    TFbDatabase db("prior");
    AttachCompany(db, folder);
    TFbTransaction tr(db, {"concurrency", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    std::string movements = "P.KISHU";
    for (int p = 1; p <= period; ++p) movements += std::string(" + P.ZAN") + (p < 10 ? "0" : "") + std::to_string(p);
    q.SetSQL("SELECT K.USERCODE, K.DAC, P.HCODE, K.BSPL, K.GROUPM2, SUM(" + movements +
             ") FROM KANENDO P JOIN KAMOKUMST K ON K.KCODE = P.KCODE"
             " WHERE P.NENDO = (SELECT A.NENDO - 1 FROM ACCDEF1 A WHERE A.REC = 1) GROUP BY 1, 2, 3, 4, 5");
    std::map<std::string, int64_t> raw;
    bool onRecord = false;
    int64_t impliedRetained = 0;
    std::string retained;
    for (q.Open(); !q.Eof(); q.Next()) {
        onRecord = true;
        const int dac = static_cast<int>(q.Field(1).AsInteger());
        const int64_t own = q.Field(5).AsMoney();  // in the account's direction
        const int64_t amount = (dac == 2 || dac == 4 ? -1 : 1) * own;
        raw[q.Field(0).AsString()] += amount;
        raw[q.Field(0).AsString() + "/" + q.Field(2).AsString()] += amount;
        if (q.Field(4).AsString() == "3340")
            retained = q.Field(0).AsString();
        else if (q.Field(3).AsString() == "B")
            impliedRetained += dac == 1 || dac == 4 ? own : -own;
    }
    q.Close();
    q.SetSQL("SELECT DATATYPE FROM ACCDEF1 WHERE REC = 1");
    q.Open();
    if (q.Field(0).AsInteger() == 1 && !retained.empty()) raw[retained] = impliedRetained;
    q.Close();
    tr.Commit();
    if (!onRecord) return std::nullopt;
    std::map<std::string, int64_t> yen;
    for (const auto& [code, amount] : raw) yen[code] = (amount + (amount < 0 ? -5000 : 5000)) / 10000;
    return yen;
}

//! Gives the data set in `folder`, whose books keep no year before this one, a previous year for
//! as long as it lives: a row for every account and sub-account, and rows of this year for the
//! months before its bookkeeping starts, as a data set that starts mid-year keeps them.
class TLentPreviousYear {
public:
    explicit TLentPreviousYear(const std::string& folder) : folder_(folder) {
        Run([this](TFbQuery& q) {
            q.SetSQL("SELECT COUNT(*) FROM KANENDO");
            q.Open();
            ASSERT_EQ(q.Field(0).AsInteger(), 0) << "the data set already keeps past years";
            q.Close();
            lent_ = true;
            std::string zan, values;
            for (int p = 1; p <= 16; ++p) {
                const std::string n = std::string(p < 10 ? "0" : "") + std::to_string(p);
                zan += ", ZAN" + n;
                // Movements of either sign, different for every account, sub-account and period.
                values += ", IIF(K.GROUPM2 = '3340', 0, MOD(K.N * 7 + COALESCE(H.N, 0) * 5 + " + std::to_string(p * 13) +
                          ", 80) - 40) * " + std::to_string((p % 3 + 1) * 10000);
            }
            // A balance-sheet account opens with a balance, a profit-and-loss account at zero;
            // retained earnings move only at the year end, and the clearing account is left empty.
            q.SetSQL("INSERT INTO KANENDO (NENDO, KCODE, HCODE, SCODE, BCODE, KISHU" + zan +
                     ") SELECT A.NENDO - 1, K.KCODE, COALESCE(H.HCODE, ''), '', '',"
                     " IIF(K.BSPL = 'B', (K.N + COALESCE(H.N, 0)) * 1230000, 0)" + values +
                     " FROM (SELECT KCODE, BSPL, GROUPM2, ASCII_VAL(RIGHT(KCODE, 1)) + CHAR_LENGTH(KCODE) AS N"
                     "       FROM KAMOKUMST WHERE USE = 1 AND USERCODE <> '111' AND GROUPM2 <> '9900') K JOIN ACCDEF1 A ON A.REC = 1"
                     " LEFT JOIN (SELECT KCODE, HCODE, ASCII_VAL(RIGHT(HCODE, 1)) AS N FROM HOJYOMST) H"
                     " ON H.KCODE = K.KCODE");
            q.ExecSQL();
            // Every amount has its other side in cash, so the year's books balance as kept books do.
            std::string sums = "-SUM(IIF(K.DAC IN (1, 4), 1, -1) * P.KISHU)";
            for (int p = 1; p <= 16; ++p) {
                const std::string n = std::string(p < 10 ? "0" : "") + std::to_string(p);
                sums += ", -SUM(IIF(K.DAC IN (1, 4), 1, -1) * P.ZAN" + n + ")";
            }
            q.SetSQL("INSERT INTO KANENDO (NENDO, KCODE, HCODE, SCODE, BCODE, KISHU" + zan +
                     ") SELECT MIN(P.NENDO), (SELECT KCODE FROM KAMOKUMST WHERE USERCODE = '111' AND DAC = 1), '', '', '', " +
                     sums + " FROM KANENDO P JOIN KAMOKUMST K ON K.KCODE = P.KCODE");
            q.ExecSQL();
            q.SetSQL("INSERT INTO KANENDO (NENDO, KCODE, HCODE, SCODE, BCODE, KISHU" + zan +
                     ") SELECT NENDO + 1, KCODE, HCODE, SCODE, BCODE, 0" + zan + " FROM KANENDO");
            q.ExecSQL();
        });
    }
    ~TLentPreviousYear() {
        if (!lent_) return;
        Run([](TFbQuery& q) {
            q.SetSQL("DELETE FROM KANENDO");
            q.ExecSQL();
        });
    }

private:
    void Run(const std::function<void(TFbQuery&)>& work) {
        TFbDatabase db("lent");
        AttachCompany(db, folder_);
        TFbTransaction tr(db, {"concurrency", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        work(q);
        tr.Commit();
    }

    std::string folder_;
    bool lent_ = false;
};

// The figures set beside this year's are last year's books at the same period end, for every
// account and sub-account: held against the previous year's rows of the company database, for
// ranges ending within the year and the whole year, general, medical and a data set that starts
// mid-year (whose first months' rows of this year must stay out of last year's); and a data set whose
// books keep no previous year shows empty cells and says so once.
TEST_F(GoldenExportTest, PreviewSetsLastYearsBooksBesideThisYear) {
    const struct {
        const char* row;
        std::vector<std::string> range;
        int period;  // the engine period the range ends with
    } cases[] = {
        {"1", {"--to", "3"}, 4},   // up to the first quarter's adjustment period
        {"1", {"--to", "6"}, 7},   // up to the sixth month
        {"1", {}, 16},             // the whole year
        {"8", {"--to", "7"}, 8},   // the medical corporation, up to the half-year adjustment
        {"8", {}, 16},
        {"3", {"--to", "9"}, 10},  // the data set that starts its books in the fourth month
        {"3", {}, 16},
    };
    const TLentPreviousYear midYear(DataFolder() + "/0003");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("row ") + c.row + " period " + std::to_string(c.period));
        std::vector<std::string> args = {"--row", c.row, "--preview", "--format", "csv"};
        args.insert(args.end(), c.range.begin(), c.range.end());
        const TRun preview = Export(Full(args));
        ASSERT_EQ(preview.status, 0) << preview.err;
        EXPECT_EQ(preview.err, "");
        const auto books = PriorYearFromBooks(DataFolder() + "/000" + c.row, c.period);
        ASSERT_TRUE(books.has_value());
        std::vector<std::vector<std::string>> csv = CsvRows(preview.out.substr(3));
        csv.erase(csv.begin());
        ASSERT_GT(csv.size(), 40u);
        size_t moved = 0;
        for (const std::vector<std::string>& row : csv) {
            ASSERT_EQ(row.size(), 7u);
            const std::string code = row[1].empty() ? row[0] : row[0] + "/" + row[1];
            const auto it = books->find(code);
            const int64_t expected = it == books->end() ? 0 : it->second;
            EXPECT_EQ(row[4], std::to_string(expected)) << code;
            EXPECT_EQ(std::stoll(row[5]), std::stoll(row[3]) - expected) << code;
            EXPECT_EQ(row[6].empty(), expected == 0 || ((std::stoll(row[3]) < 0) != (expected < 0) && row[3] != "0")) << code;
            moved += expected != 0 ? 1 : 0;
        }
        EXPECT_GT(moved, 20u) << "the sample books keep a previous year worth comparing";
    }

    // The first year of a corporation founded this year: nothing on record, so nothing to show.
    ASSERT_FALSE(PriorYearFromBooks(DataFolder() + "/0002", 16).has_value());
    const TRun csv = Export(Full({"--row", "2", "--preview", "--format", "csv"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.err, "rendo-export: the books hold no previous fiscal year: its columns are empty\n");
    for (const std::vector<std::string>& row : CsvRows(csv.out.substr(3))) {
        if (row[0] == "科目コード") continue;
        EXPECT_EQ((std::vector<std::string>{row[4], row[5], row[6]}), (std::vector<std::string>{"", "", ""})) << row[0];
    }
    const TRun table = Export(Full({"--row", "2", "--preview", "--to", "3"}));
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_TRUE(table.out.ends_with("\n前期同期: 前期の記録がありません\n")) << table.out;
    EXPECT_EQ(table.out.find("前期の記録"), table.out.rfind("前期の記録"));
    const TRun check = Export(Full({"--row", "2", "--check"}));
    EXPECT_EQ(check.err, "rendo-export: the books hold no previous fiscal year: nothing to compare with\n");
    EXPECT_EQ(check.out.find("last year"), std::string::npos) << check.out;
    EXPECT_EQ(LogonRows(), 0);
    EXPECT_EQ(DataSetsNotFree(), std::vector<std::string>{});
}

// The check names the accounts that moved more than the factor it is given, and the factor.
TEST_F(GoldenExportTest, CheckWarnsOfChangesAgainstLastYearByTheFactorGiven) {
    auto changes = [&](std::vector<std::string> factor) {
        std::vector<std::string> args = {"--row", "1", "--check"};
        args.insert(args.end(), factor.begin(), factor.end());
        const TRun run = Export(Full(args));
        EXPECT_LE(run.status, 1) << run.out << run.err;
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
            if (const std::string line = run.out.substr(at, end - at); line.find("last year") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> byTen = changes({});
    const std::vector<std::string> byTwo = changes({"--change-factor", "2"});
    EXPECT_GT(byTwo.size(), byTen.size());
    for (const std::string& line : byTen)
        EXPECT_TRUE(line.ends_with("the sign changed") || line.ends_with(" 10 times as much") || line.ends_with("1/10 of it")) << line;
    for (const std::string& line : byTwo) {
        EXPECT_TRUE(line.starts_with("warning: account ")) << line;
        EXPECT_TRUE(line.ends_with("the sign changed") || line.ends_with(" 2 times as much") || line.ends_with("1/2 of it")) << line;
    }
}

// --out naming a database (here a copy of the data set's own) or a link is refused; both stay as they were.
TEST_F(GoldenExportTest, ATargetThatIsNotAnIntermediateFileIsLeftAlone) {
    const std::string data = InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/data";
    const std::string database = dir.File("rwacc.fdb");
    fs::copy_file(data + "/0002/rwacc.fdb", database);
    const std::string before = Read(database);
    fs::create_symlink(database, dir.File("link.xml"));
    for (const std::string& target : {database, dir.File("link.xml")}) {
        const TRun run = Export(Full({"--row", "2", "--out", target}));
        EXPECT_EQ(run.status, 2) << target << run.err;
        EXPECT_EQ(run.err.find("中間ファイルが作成されました"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(Read(database) == before);
    EXPECT_TRUE(fs::is_symlink(dir.File("link.xml")));
    EXPECT_EQ(DataSetsNotFree(), std::vector<std::string>{});
}

TEST_F(GoldenExportTest, SameRunTwiceGivesTheSameBytesAndIsRemembered) {
    const std::string first = dir.File("first.xml"), second = dir.File("second.xml");
    ASSERT_EQ(Export(Full({"--row", "1", "--out", first})).status, 0);
    ASSERT_EQ(Export(Full({"--row", "1", "--out", second})).status, 0);
    EXPECT_TRUE(Read(first) == Read(second));
    ExpectGolden(second, "ug13-0001-year.xml");

    // Like the wizard it remembers the client and the file, and offers the file next time.
    const std::string settings =
        FromCp932(Read(InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/ini/Romeda.ini"));
    EXPECT_NE(settings.find("KOMONSAKI=サンプル商事株式会社\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("EXPORTFILE=" + second + "\r\n"), std::string::npos) << settings;
    // A target that failed (a folder, not a file) is not remembered.
    EXPECT_EQ(Export(Full({"--row", "1", "--out", dir.File("") + "/"})).status, 2);
    fs::remove(second);
    ASSERT_EQ(Export(Full({"--row", "1"})).status, 0);
    EXPECT_TRUE(Read(second) == Read(first));
}

// The wizard's messages, exit status 2, and no file: an existing one stays as it was.
TEST_F(GoldenExportTest, RefusalsAndFailuresWriteNothing) {
    const std::string full = kInstall + "/operator-password";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string password;  // through RENDO_PASSWORD when not empty
        std::vector<std::string> said;
    } cases[] = {
        {"account named by spaces only", Full({"--row", "11"}), "",
         {"[エラー] 空の科目名が設定されています。\n科目ｺｰﾄﾞ:622\n", "[エラー] 中間ファイルの作成に失敗しました。"}},
        {"data version 8.9.9", Full({"--row", "9"}), "",
         {"このプログラムで処理できるデータバージョンに達していません。\nデータバージョン:9.0.0以降のデータを選択して下さい。"}},
        {"wrong password", {"--operator", "11", "--row", "1"}, "wrong-password",
         {"[エラー] コードまたはパスワードが違います。\n正しいコードまたはパスワードを入力して下さい。"}},
        {"operator without permission",
         {"--operator", "12", "--password-file", kInstall + "/restricted-operator-password", "--row", "3"}, "",
         {"このデータを扱う権限がありません。"}},
        {"individual's data set", Full({"--row", "4"}), "",
         {"only the data sets of corporations and medical corporations have itemisation statements"}},
        {"month outside the year", Full({"--row", "1", "--to", "2025-04"}), "",
         {"2025-04 is not a month of the fiscal year 2024/04/01-2025/03/31"}},
        {"no such row", Full({"--row", "99"}), "", {"row 99 is not a data set of the data list (see --list)"}},
        {"a folder as the password file", {"--operator", "11", "--password-file", kInstall, "--row", "1"}, "",
         {"rendo-export: cannot read the password file " + kInstall + "\n"}},
        {"a password without a Shift_JIS form", {"--operator", "11", "--row", "1"}, "pass\xF0\x9F\x8D\xA3",
         {"[エラー] コードまたはパスワードが違います。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.File("out");
        fs::create_directories(folder);
        const std::string file = folder + "/existing.xml";
        WriteFileAtomically(file, "previous file");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--out", file});
        const TRun run = Export(args, c.password);
        EXPECT_EQ(run.status, 2) << run.err;
        for (const std::string& text : c.said) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
        if (!c.password.empty()) {
            EXPECT_EQ(run.err.find(c.password), std::string::npos) << "the password is never said";
        }
        EXPECT_EQ(Read(file), "previous file");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file left";
    }
    EXPECT_EQ(LogonRows(), 0);
    EXPECT_EQ(DataSetsNotFree(), std::vector<std::string>{});
}

// Guessing at the command line meets the server's pause as the logon window does: the failures are
// recorded with the computer, the right password waits out the pause, and the pause is said in the
// user's language.
TEST_F(GoldenExportTest, GuessedPasswordsArePausedAndRecorded) {
    const std::vector<std::string> restricted = {"--operator", "12", "--list"};
    const std::string failures = "SELECT COUNT(*) FROM EVENTLOG WHERE EVENTNO = 9001 AND OPCODE = 100000012";
    const std::string paused = "too many failed logons in a row for this operator code";
    const int before = test::SystemCount(DataFolder(), RENDO_EXPORT_PROGRAM, failures);
    // Five failures that count (a guess in a pause is not even looked at): the code then rests 4 s.
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastFailure;
    for (int counted = 0; counted < 5;) {
        const TRun run = Export(restricted, "wrong-password");
        ASSERT_EQ(run.status, 2);
        if (run.err.find("コードまたはパスワードが違います。") != std::string::npos) {
            lastFailure = Clock::now();
            ++counted;
        } else {
            ASSERT_NE(run.err.find(paused), std::string::npos) << run.err;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    EXPECT_EQ(test::SystemCount(DataFolder(), RENDO_EXPORT_PROGRAM, failures), before + 5);

    const std::string password = Read(kInstall + "/restricted-operator-password");
    const std::string right = password.substr(0, password.find_first_of("\r\n"));
    TRun run = Export(restricted, right);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(paused), std::string::npos) << run.err;
    std::map<std::string, std::string> env = InstallationEnvironment();
    env["RENDO_PASSWORD"] = right;
    env["LANG"] = "ja_JP.UTF-8";
    const TRun japanese = Run({RENDO_EXPORT_PROGRAM, "--operator", "12", "--list"}, env);
    EXPECT_NE(japanese.err.find("このオペレータコードのログインをしばらく受け付けません"), std::string::npos) << japanese.err;

    while (run.status != 0 && Clock::now() - lastFailure < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        run = Export(restricted, right);
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GE(Clock::now() - lastFailure, std::chrono::seconds(4));
    EXPECT_EQ(test::SystemCount(DataFolder(), RENDO_EXPORT_PROGRAM, "SELECT COUNT(*) FROM LOGONFAILURE WHERE OPCODE = 12"), 0);
    EXPECT_EQ(LogonRows(), 0);
}

// One run over the data list: what the wizard can open is written, the rest is said, and the
// status is the worst of the exports (the data set with a nameless account fails).
TEST_F(GoldenExportTest, AllDataSets) {
    const std::string settingsFile = InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/ini/Romeda.ini";
    const std::string settingsBefore = Read(settingsFile);
    const std::string folder = dir.File("all");
    const TRun run = Export(Full({"--all", "--jobs", "1", "--out", folder}));
    EXPECT_EQ(run.status, 2) << run.err;
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"0001_サンプル商事.xml", "0002_みらい設立.xml", "0003_途中開始産業.xml",
                                               "0008_医療法人青葉会.xml", "0010_㈱記号&<>\"'①～.xml"}));
    ExpectGolden(folder + "/0001_サンプル商事.xml", "ug13-0001-year.xml");
    ExpectGolden(folder + "/0008_医療法人青葉会.xml", "ug13-0008-year.xml");
    ExpectGolden(folder + "/0010_㈱記号&<>\"'①～.xml", "ug13-0010-year.xml");
    for (const char* said : {"[1/7] 1 サンプル商事", "[6/7] 11 空白科目", "[7/7] 12 決算期変更", "4 山田商店: skipped", "9 旧版データ: skipped",
                             "科目ｺｰﾄﾞ:622", "5 written, 0 stopped, 1 failed, 1 not opened"})
        EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;
    // The data selection does not list data of another data version, so the run does not try it.
    EXPECT_EQ(run.err.find("このプログラムで処理できるデータバージョンに達していません。"), std::string::npos) << run.err;
    EXPECT_EQ(Read(settingsFile), settingsBefore) << "a run over many data sets is not the wizard's last choice";
    EXPECT_EQ(LogonRows(), 0);
    EXPECT_EQ(DataSetsNotFree(), std::vector<std::string>{});
}

//! The files of `folder` by name, with their bytes.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = Read(e.path().string());
    return files;
}

// Two data sets at a time end as one at a time: the same files byte for byte, the same status,
// the same data list and data information afterwards, no logon row; and each data set's messages
// stay under its own heading.
TEST_F(GoldenExportTest, AllDataSetsTwoAtATimeAsOneAtATime) {
    const std::string data = InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/data";
    auto information = [&] {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(data))
            if (fs::exists(e.path() / "rwacc.ini")) files[e.path().filename().string()] = Read((e.path() / "rwacc.ini").string());
        return files;
    };
    const TRun one = Export(Full({"--all", "--jobs", "1", "--out", dir.File("one")}));
    const std::string listAfterOne = Export(Full({"--list"})).out;
    const std::map<std::string, std::string> informationAfterOne = information();

    const std::string settingsFile = InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/ini/Romeda.ini";
    const std::string settingsBefore = Read(settingsFile);

    const TRun two = Export(Full({"--all", "--jobs", "2", "--out", dir.File("two")}));
    EXPECT_EQ(two.status, one.status) << two.err;
    EXPECT_EQ(Read(settingsFile), settingsBefore);
    const std::map<std::string, std::string> files = FilesIn(dir.File("two"));
    EXPECT_EQ(files.size(), 5u);
    EXPECT_TRUE(files == FilesIn(dir.File("one"))) << "the files differ from one at a time";
    EXPECT_EQ(Export(Full({"--list"})).out, listAfterOne);
    EXPECT_TRUE(information() == informationAfterOne) << "the data information differs from one at a time";
    EXPECT_EQ(LogonRows(), 0);
    EXPECT_EQ(DataSetsNotFree(), std::vector<std::string>{});

    // The data sets the wizard's data selection lists, and no more: the others are named with why.
    EXPECT_NE(two.err.find("5 written, 0 stopped, 1 failed, 1 not opened"), std::string::npos) << two.err;
    EXPECT_NE(two.err.find("rendo-export: 9 旧版データ: skipped, the data selection lists only data of data version 9, "
                           "this is 8.9.9\n"),
              std::string::npos)
        << two.err;
    EXPECT_EQ(two.err.find("] 9 旧版データ\n"), std::string::npos) << two.err;
    const struct {
        const char* heading;
        const char* said;
    } blocks[] = {{"] 11 空白科目\n", "科目ｺｰﾄﾞ:622"}, {"] 1 サンプル商事\n", "0001_サンプル商事.xml\n"}};
    for (const auto& b : blocks) {
        const size_t at = two.err.find(b.heading);
        ASSERT_NE(at, std::string::npos) << b.heading << "\n" << two.err;
        const std::string block = two.err.substr(at, two.err.find("rendo-export: [", at) - at);
        EXPECT_NE(block.find(b.said), std::string::npos) << b.heading << " lacks " << b.said << "\n" << two.err;
    }
}

// The same data set through the loopback Firebird server: the same bytes, and the data set's own
// information file is left alone (in client/server mode the data list keeps that).
TEST_F(GoldenExportTest, ClientServerModeGivesTheSameFile) {
    const char* serverDir = std::getenv("RENDO_FB_SERVER_DIR");
    if (serverDir == nullptr) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    std::string host;
    std::ifstream(std::string(serverDir) + "/host") >> host;
    ASSERT_FALSE(host.empty());
    const std::string data = InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/data";

    const std::string clientSettings = InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/rwzaimu.ini";
    {
        IniFile ini(clientSettings, IniFile::Mode::Buffered);
        ini.WriteString("SERVER", "SYSDIR", data);
        ini.UpdateFile();
    }
    std::string user, password;
    std::ifstream(kInstall + "/db-user") >> user;
    std::ifstream(kInstall + "/db-password") >> password;

    // The login as the script gives it, no administrator of anything: another desk that holds a
    // data set open makes it in use all the same, since a login sees its own attachments.
    const std::string login = std::string(RENDO_FB_SERVER_SCRIPT) + " login " + user + " '" + kInstall + "/db-password' '" +
                              serverDir + "' >/dev/null";
    ASSERT_EQ(std::system(login.c_str()), 0) << login;
    {
        TFbDatabase desk("desk");
        desk.SetDatabaseName(host + ":" + data + "/0002/rwacc.fdb");
        desk.Params() = {"user_name=" + user, "password=" + password, "lc_ctype=SJIS_0208"};
        desk.Connect();
        EXPECT_EQ(SelectInteger(desk, "SELECT IIF(CURRENT_ROLE = 'NONE', 0, 1) FROM RDB$DATABASE"), 0);
        const TRun held = Export(Full({"--server", host, "--list"}));
        EXPECT_EQ(held.status, 0) << held.err;
        EXPECT_EQ(held.err.find("エラー"), std::string::npos) << held.err;
        EXPECT_NE(held.out.find("\t" + data + "/0002\t使用中\n"), std::string::npos) << held.out;
        EXPECT_NE(held.out.find("\t" + data + "/0001\t－\n"), std::string::npos) << held.out;
        desk.Disconnect();
    }
    const std::string infoBefore = Read(data + "/0001/rwacc.ini");
    const std::string file = dir.File("cs.xml");
    const TRun run = Export(Full({"--server", host, "--row", "1", "--out", file}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("エラー"), std::string::npos) << run.err;
    ExpectGolden(file, "ug13-0001-year.xml");
    EXPECT_EQ(Read(data + "/0001/rwacc.ini"), infoBefore);
    EXPECT_NE(FromCp932(Read(clientSettings)).find("HOSTNAME=" + host), std::string::npos);
    EXPECT_EQ(LogonRows(), 0);
}

// A server that offers only the old logon, without wire encryption, would be handed the login's
// password hash and the operator's password: it is refused before either leaves the desk, the
// message says why, and the server known before stays in the settings.
TEST_F(GoldenExportTest, AServerWithoutSrpAndWireEncryptionIsRefused) {
    test::PrivateServer server(dir.File("legacy"));
    if (!server.Available()) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    {
        test::ScopedEnv legacy("RENDO_FB_SERVER_AUTH", std::string("legacy"));
        server.Start();
    }
    std::string user;
    std::ifstream(kInstall + "/db-user") >> user;
    const std::string login = std::string(RENDO_FB_SERVER_SCRIPT) + " login " + user + " '" + kInstall + "/db-password' '" +
                              server.Dir() + "' >/dev/null";
    ASSERT_EQ(std::system(login.c_str()), 0) << login;
    const std::string clientSettings = InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/rwzaimu.ini";
    struct Restore {
        std::string file, bytes;
        ~Restore() { WriteFileAtomically(file, bytes); }
    } restore{clientSettings, Read(clientSettings)};

    const TRun run = Export(Full({"--server", server.Host(), "--server-folder", DataFolder(), "--list"}));
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("データベースサーバー「" + server.Host() + "」は、パスワードを守るログイン（Srp認証と通信の暗号化）に対応していないため"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("サンプル商事"), std::string::npos) << run.out;
    EXPECT_EQ(FromCp932(Read(clientSettings)).find("HOSTNAME=" + server.Host()), std::string::npos);
}

// The installation's second data place through the loopback server: its data sets are listed with
// their place, and the copies of the standard place's books give the standard place's files.
TEST_F(GoldenExportTest, AnotherDataPlaceOnTheServerGivesTheSameFiles) {
    const char* serverDir = std::getenv("RENDO_FB_SERVER_DIR");
    if (serverDir == nullptr) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    std::string host;
    std::ifstream(std::string(serverDir) + "/host") >> host;
    ASSERT_FALSE(host.empty());
    const std::string data = DataFolder();
    {
        IniFile ini(InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/rwzaimu.ini", IniFile::Mode::Buffered);
        ini.WriteString("SERVER", "SYSDIR", data);
        ini.UpdateFile();
    }
    std::string user;
    std::ifstream(kInstall + "/db-user") >> user;
    const std::string login = std::string(RENDO_FB_SERVER_SCRIPT) + " login " + user + " '" + kInstall +
                              "/db-password' '" + serverDir + "' >/dev/null";
    ASSERT_EQ(std::system(login.c_str()), 0) << login;

    const TRun list = Export(Full({"--server", host, "--list", "--place", "all"}));
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(list.out.starts_with("場所\t場所名\tNo\tコード\tデータ名\t会計年度\t会計期間\tデータフォルダ\t状態\n"
                                     "0\t標準の場所\t1\tC0001\tサンプル商事\t12 期\t2024/04/01 ～ 2025/03/31\t" + data + "/0001\t－\n"))
        << list.out;
    EXPECT_NE(list.out.find("\n1\t第二事務所\t1\tC0001\tサンプル商事\t12 期\t2024/04/01 ～ 2025/03/31\t" + data + "01/0001\t－\n"),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("\n1\t第二事務所\t2\t"), std::string::npos) << list.out;
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1 + 12 + 2);

    // The state of each data set comes from its row's lock and the server's attachments: the second
    // one held open by another desk is in use.
    std::string password;
    std::ifstream(kInstall + "/db-password") >> password;
    {
        TFbDatabase desk("desk");
        desk.SetDatabaseName(host + ":" + data + "01/0002/rwacc.fdb");
        desk.Params() = {"user_name=" + user, "password=" + password, "lc_ctype=SJIS_0208"};
        desk.Connect();
        const TRun one = Export(Full({"--server", host, "--list", "--place", "1"}));
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 1 + 2) << one.out;
        EXPECT_NE(one.out.find("\t" + data + "01/0001\t－\n"), std::string::npos) << one.out;
        EXPECT_NE(one.out.find("\t" + data + "01/0002\t使用中\n"), std::string::npos) << one.out;
        EXPECT_EQ(one.err.find("エラー"), std::string::npos) << one.err;
        desk.Disconnect();
    }

    for (const auto& [row, golden] : {std::pair{"1", "ug13-0001-year.xml"}, std::pair{"2", "ug13-0008-year.xml"}}) {
        SCOPED_TRACE(golden);
        const std::string file = dir.File(std::string("place1-") + golden);
        const TRun run = Export(Full({"--server", host, "--place", "1", "--row", row, "--out", file}));
        ASSERT_EQ(run.status, 0) << run.err;
        ExpectGolden(file, golden);
    }

    // Two jobs, each a session of its own beside the one that logged on, in the same place.
    const std::string folder = dir.File("place1-all");
    const TRun all = Export(Full({"--server", host, "--place", "1", "--all", "--jobs", "2", "--out", folder}));
    ASSERT_EQ(all.status, 0) << all.err;
    ExpectGolden(folder + "/0001_サンプル商事.xml", "ug13-0001-year.xml");
    ExpectGolden(folder + "/0002_医療法人青葉会.xml", "ug13-0008-year.xml");

    const TRun unnamed = Export(Full({"--server", host, "--place", "7", "--row", "1", "--out", dir.File("x.xml")}));
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_NE(unnamed.err.find("7 is not the number of a named data place (see --list --place all)"), std::string::npos)
        << unnamed.err;
    EXPECT_FALSE(fs::exists(dir.File("x.xml")));
    EXPECT_EQ(LogonRows(), 0);
}

// Offices name their folders in Japanese, with spaces: an installation whose every folder is so
// named (the system database's, the data sets', the second data place's) exports the golden files
// in process and through the server, into such a folder, and its data sets are rebuilt there, the
// copy aside included.
TEST_F(GoldenExportTest, FoldersNamedInJapaneseWithSpacesWorkEverywhere) {
    const std::string root = dir.File("置き場 space/事務所 データ");
    fs::create_directories(fs::path(root).parent_path());
    const std::string make = std::string(RENDO_SAMPLEDATA_PROGRAM) + " --root '" + root + "' --seed 1 >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    std::map<std::string, std::string> env = ReadSampleEnvironment(root + "/env.sh");
    env["LANG"] = "C.UTF-8";
    const std::string data = env["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/data";
    auto exportHere = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {RENDO_EXPORT_PROGRAM, "--operator", "11", "--password-file", root + "/operator-password"});
        return Run(args, env);
    };
    const std::string out = dir.File("出力 先");
    fs::create_directory(out);

    const TRun list = exportHere({"--list"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("\n1\tC0001\tサンプル商事\t12 期\t2024/04/01 ～ 2025/03/31\t" + data + "/0001\t－\n"), std::string::npos)
        << list.out;
    const TRun one = exportHere({"--row", "1", "--out", out + "/中間 ファイル.xml"});
    ASSERT_EQ(one.status, 0) << one.err;
    ExpectGolden(out + "/中間 ファイル.xml", "ug13-0001-year.xml");

    // The rebuild, as an office's script runs it: the copy aside, the backup and the restore all
    // in the folder, and the rebuilt books export the same file.
    {
        const TRun rebuild = exportHere({"--row", "3", "--rebuild", "--yes"});
        EXPECT_EQ(rebuild.status, 0) << rebuild.err;
        int copies = 0;
        for (const auto& e : fs::directory_iterator(data + "/0003"))
            copies += e.path().filename().string().rfind("rwacc_before_rebuild_", 0) == 0 ? 1 : 0;
        EXPECT_EQ(copies, 1) << rebuild.err;
        const TRun rebuilt = exportHere({"--row", "3", "--out", out + "/再構築 後.xml"});
        EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
        ExpectGolden(out + "/再構築 後.xml", "ug13-0003-year.xml");
    }

    const char* serverDir = std::getenv("RENDO_FB_SERVER_DIR");
    if (serverDir == nullptr) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    std::string host, user;
    std::ifstream(std::string(serverDir) + "/host") >> host;
    std::ifstream(root + "/db-user") >> user;
    {
        IniFile ini(env["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/rwzaimu.ini", IniFile::Mode::Buffered);
        ini.WriteString("SERVER", "SYSDIR", data);
        ini.UpdateFile();
    }
    const std::string login = std::string(RENDO_FB_SERVER_SCRIPT) + " login " + user + " '" + root +
                              "/db-password' '" + serverDir + "' >/dev/null";
    ASSERT_EQ(std::system(login.c_str()), 0) << login;
    const TRun places = exportHere({"--server", host, "--list", "--place", "all"});
    ASSERT_EQ(places.status, 0) << places.err;
    EXPECT_NE(places.out.find("\n1\t第二事務所\t1\tC0001\tサンプル商事\t12 期\t2024/04/01 ～ 2025/03/31\t" + data + "01/0001\t－\n"),
              std::string::npos)
        << places.out;
    for (const auto& [place, name] : {std::pair{"0", "標準.xml"}, std::pair{"1", "第二 事務所.xml"}}) {
        SCOPED_TRACE(place);
        const TRun run = exportHere({"--server", host, "--place", place, "--row", "1", "--out", out + "/" + name});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("エラー"), std::string::npos) << run.err;
        ExpectGolden(out + "/" + name, "ug13-0001-year.xml");
    }
    // The server's list of its attachments names the folder as it is: a data set held open by
    // another desk is in use.
    std::string password;
    std::ifstream(root + "/db-password") >> password;
    TFbDatabase desk("desk");
    desk.SetDatabaseName(host + ":" + data + "/0002/rwacc.fdb");
    desk.Params() = {"user_name=" + user, "password=" + password, "lc_ctype=SJIS_0208"};
    desk.Connect();
    const TRun held = exportHere({"--server", host, "--list"});
    ASSERT_EQ(held.status, 0) << held.err;
    EXPECT_NE(held.out.find("\t" + data + "/0002\t使用中\n"), std::string::npos) << held.out;
    desk.Disconnect();
}

// Names and folders in the lists are whatever was typed into the system database: a control
// character in one would drive the terminal or forge lines of the list. They are shown escaped, as
// --preview shows names, and every data set keeps its one line.
TEST_F(GoldenExportTest, ListsShowNamesAsTextNeverAsTerminalControl) {
    const char* serverDir = std::getenv("RENDO_FB_SERVER_DIR");
    if (serverDir == nullptr) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    std::string host, user, password;
    std::ifstream(std::string(serverDir) + "/host") >> host;
    std::ifstream(kInstall + "/db-user") >> user;
    std::ifstream(kInstall + "/db-password") >> password;
    const std::string data = DataFolder();
    const std::string clientSettings = InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/rwzaimu.ini";
    {
        IniFile ini(clientSettings, IniFile::Mode::Buffered);
        ini.WriteString("SERVER", "SYSDIR", data);
        ini.UpdateFile();
    }
    const std::string login = std::string(RENDO_FB_SERVER_SCRIPT) + " login " + user + " '" + kInstall +
                              "/db-password' '" + serverDir + "' >/dev/null";
    ASSERT_EQ(std::system(login.c_str()), 0) << login;

    // Sets a text column of one row of the system database through the server and gives back what
    // it held.
    auto exchange = [&](const std::string& table, const std::string& column, int rec, const std::string& value) {
        TFbDatabase db("system");
        db.SetDatabaseName(host + ":" + data + "/rwaccdef.fdb");
        db.Params() = {"user_name=" + user, "password=" + password, "lc_ctype=SJIS_0208"};
        db.Connect();
        TFbTransaction tr(db, {"write", "concurrency", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL("SELECT " + column + " FROM " + table + " WHERE REC = :REC");
        q.ParamByName("REC").SetInteger(rec);
        q.Open();
        const std::string before = q.Field(0).AsString();
        q.Close();
        q.SetSQL("UPDATE " + table + " SET " + column + " = :V WHERE REC = :REC");
        q.ParamByName("V").SetString(value);
        q.ParamByName("REC").SetInteger(rec);
        q.ExecSQL();
        tr.Commit();
        db.Disconnect();
        return before;
    };
    const TRun plain = Export(Full({"--server", host, "--list", "--place", "all"}));
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string placeBefore = exchange("DATAPLACEMAN", "NAME", 1, "第二\x1B]0;x\x07事務所\n9\t偽");
    const std::string setBefore = exchange("DATALIST", "ENTTEXT", 1, "サンプル\t商事\x1B[2J");
    struct Undo {
        std::function<void()> undo;
        ~Undo() { undo(); }
    } undo{[&] {
        exchange("DATAPLACEMAN", "NAME", 1, placeBefore);
        exchange("DATALIST", "ENTTEXT", 1, setBefore);
    }};

    const TRun all = Export(Full({"--server", host, "--list", "--place", "all"}));
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out.find('\x1B'), std::string::npos) << all.out;
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), std::count(plain.out.begin(), plain.out.end(), '\n')) << all.out;
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\t'), std::count(plain.out.begin(), plain.out.end(), '\t')) << all.out;
    EXPECT_TRUE(all.out.find("\n1\t第二\\x1B]0;x\\x07事務所\\x0A9\\x09偽\t1\tC0001\t") != std::string::npos) << all.out;
    EXPECT_TRUE(all.out.find("\t1\tC0001\tサンプル\\x09商事\\x1B[2J\t12 期\t") != std::string::npos) << all.out;
    const TRun one = Export(Full({"--server", host, "--list"}));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(one.out.find("\n1\tC0001\tサンプル\\x09商事\\x1B[2J\t12 期\t") != std::string::npos) << one.out;

    // Past the lists, a run's own lines and its message boxes quote the same texts: the data set's
    // name, and the name of the operator who locked it.
    auto noControl = [](const std::string& text) {
        return std::none_of(text.begin(), text.end(), [](char c) { return (c >= 0 && c < 0x20 && c != '\n') || c == 0x7F; });
    };
    const TRun cleared = Export(Full({"--server", host, "--row", "1", "--clear-state"}));
    EXPECT_TRUE(noControl(cleared.err)) << cleared.err;
    EXPECT_NE(cleared.err.find("1 サンプル\\x09商事\\x1B[2J: "), std::string::npos) << cleared.err;
    auto lockBy = [&](int opCode, const std::string& opName) {
        TFbDatabase db("system");
        db.SetDatabaseName(host + ":" + data + "/rwaccdef.fdb");
        db.Params() = {"user_name=" + user, "password=" + password, "lc_ctype=SJIS_0208"};
        db.Connect();
        TFbTransaction tr(db, {"write", "concurrency", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL("SELECT OPNAME FROM OPERATOR WHERE OPCODE = 12");
        q.Open();
        const std::string before = q.Field(0).AsString();
        q.Close();
        q.SetSQL("UPDATE OPERATOR SET OPNAME = :N WHERE OPCODE = 12");
        q.ParamByName("N").SetString(opName);
        q.ExecSQL();
        q.SetSQL("UPDATE DATALIST SET DATALOCK = :L WHERE REC = 1");
        q.ParamByName("L").SetInteger(opCode);
        q.ExecSQL();
        tr.Commit();
        return before;
    };
    const std::string opNameBefore = lockBy(12, "制限\x1B]0;x\x07者");
    struct Unlock {
        std::function<void()> undo;
        ~Unlock() { undo(); }
    } unlock{[&] { lockBy(0, opNameBefore); }};
    const TRun locked = Export(Full({"--server", host, "--row", "1", "--out", dir.File("locked.xml")}));
    EXPECT_NE(locked.status, 0) << locked.err;
    EXPECT_TRUE(noControl(locked.err)) << locked.err;
    EXPECT_NE(locked.err.find("制限\\x1B]0;x\\x07者"), std::string::npos) << locked.err;
    EXPECT_EQ(LogonRows(), 0);
}

// One byte that is not CP932 far down a settings file: the message shows that byte where it is (its
// line, its place and its neighbours), not the start of the file.
TEST_F(GoldenExportTest, AnUnreadableByteInASettingsFileIsShownWhereItIs) {
    const std::string appData = InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu";
    const struct {
        std::string file, added, shown;
    } cases[] = {
        {appData + "/rwzaimu.ini", "[EXTRA]\r\nNAME=\x83\x54\xFF\r\n", "0A 4E 41 4D 45 3D 83 54 [FF] 0D 0A"},
        {appData + "/ini/Romeda.ini", "X=\x81\x20\r\n", "0A 58 3D [81 20] 0D 0A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        struct Restore {
            std::string file, bytes;
            ~Restore() { WriteFileAtomically(file, bytes); }
        } restore{c.file, Read(c.file)};
        const std::string bytes = restore.bytes + c.added;
        WriteFileAtomically(c.file, bytes);
        const std::string line = std::to_string(std::count(bytes.begin(), bytes.end(), '\n'));
        const std::string at = std::to_string(bytes.size() - c.added.size() + c.added.find_first_of("\xFF\x81") + 1);
        const TRun run = Export(Full({"--list"}));
        EXPECT_EQ(run.status, 2) << run.err;
        // The bytes before the bad ones come from the file as the sample made it: only their end is ours.
        const size_t where = run.err.find("Shift_JIS(CP932)として読めないバイト列です: " + c.file + ": " + line + "行目（" + at + "バイト目）: ");
        ASSERT_NE(where, std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.shown + "\n", where), std::string::npos) << run.err;
    }
}

// The data place manager of the data selection, for scripts: the places are listed, one is named
// (its folder checked on the server) and given its data list, renamed, refused what would strand
// its data sets, and removed with its data list while its folder stays. What it stored is read
// back from the system database on the server.
TEST_F(GoldenExportTest, DataPlacesAreNamedAndRemovedFromTheCommandLine) {
    const char* serverDir = std::getenv("RENDO_FB_SERVER_DIR");
    if (serverDir == nullptr) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    std::string host;
    std::ifstream(std::string(serverDir) + "/host") >> host;
    ASSERT_FALSE(host.empty());
    const std::string data = DataFolder();
    {
        IniFile ini(InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/rwzaimu.ini", IniFile::Mode::Buffered);
        ini.WriteString("SERVER", "SYSDIR", data);
        ini.UpdateFile();
    }
    std::string user, password;
    std::ifstream(kInstall + "/db-user") >> user;
    std::ifstream(kInstall + "/db-password") >> password;
    const std::string login = std::string(RENDO_FB_SERVER_SCRIPT) + " login " + user + " '" + kInstall +
                              "/db-password' '" + serverDir + "' >/dev/null";
    ASSERT_EQ(std::system(login.c_str()), 0) << login;
    TFbDatabase sys("system");
    sys.SetDatabaseName(host + ":" + data + "/rwaccdef.fdb");
    sys.Params() = {"user_name=" + user, "password=" + password, "lc_ctype=SJIS_0208"};
    sys.Connect();
    auto sql = [&](const std::string& statement) {
        TFbTransaction t(sys, {"write", "read_committed", "rec_version", "nowait"});
        t.StartTransaction();
        TFbQuery q(t);
        q.SetSQL(statement);
        std::string text;
        if (statement.starts_with("SELECT")) {
            for (q.Open(); !q.Eof(); q.Next()) text += q.Field(0).AsString() + ";";
            q.Close();
        } else {
            q.ExecSQL();
        }
        t.Commit();
        return text;
    };
    auto places = [&](std::vector<std::string> more) {
        more.insert(more.begin(), {"--server", host});
        return Export(Full(more));
    };

    const TRun listed = places({"--places"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(listed.out.starts_with("場所\t場所名\tフォルダ\n0\t標準の場所\t" + data + "\n1\t第二事務所\t" + data + "01\n2\t\t" +
                                       data + "02\n"))
        << listed.out;
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 101);

    const std::string folder = dir.File("五番 の場所");
    const struct {
        std::vector<std::string> args;
        std::string said;
    } refused[] = {
        {{"--name-place", "5", "--place-name", "五番", "--place-folder", folder}, "the database server has no folder " + folder},
        {{"--name-place", "5", "--place-name", "二十一文字の名前はデータの場所には長すぎます"},
         "a data place's name holds at most 20 characters"},
        {{"--name-place", "100", "--place-name", "百番"}, "there is no data place 100 (see --places)"},
        {{"--name-place", "1", "--place-name", "第二事務所", "--place-folder", data}, "data place 1 keeps its folder " + data + "01"},
        {{"--remove-place", "0"}, "the standard place (0) is never removed"},
        {{"--remove-place", "5"}, "data place 5 has no name: there is nothing to remove"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.args[0] + " " + r.args[1]);
        const TRun run = places(r.args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("rendo-export: " + r.said), std::string::npos) << run.err;
    }
    EXPECT_EQ(sql("SELECT NAME FROM DATAPLACEMAN WHERE REC IN (1, 5) ORDER BY REC"), "第二事務所;;");

    fs::create_directories(folder);
    const TRun named = places({"--name-place", "5", "--place-name", "五番", "--place-folder", folder + "/"});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.err.find("data place 5 is named \"五番\", folder " + folder + "\n"), std::string::npos) << named.err;
    EXPECT_EQ(sql("SELECT NAME || '|' || PATH FROM DATAPLACEMAN WHERE REC=5"), "五番|" + folder + ";");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM DATALIST_EX WHERE DATAPLACEREC=5 AND ENTTEXT=''"), "120;");
    EXPECT_EQ(sql("SELECT PASNAME FROM DATALIST_EX WHERE DATAPLACEREC=5 AND REC=120"), folder + "/0120;");
    const TRun renamed = places({"--name-place", "5", "--place-name", "五番目"});
    ASSERT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(sql("SELECT NAME || '|' || PATH FROM DATAPLACEMAN WHERE REC=5"), "五番目|" + folder + ";");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM DATALIST_EX WHERE DATAPLACEREC=5"), "120;") << "renaming adds no rows";
    const TRun list = places({"--list", "--place", "5"});
    EXPECT_EQ(list.status, 0) << list.err;

    // A data set of a place that another desk has open, or that is locked, keeps its place.
    {
        TFbDatabase desk("desk");
        desk.SetDatabaseName(host + ":" + data + "01/0001/rwacc.fdb");
        desk.Params() = {"user_name=" + user, "password=" + password, "lc_ctype=SJIS_0208"};
        desk.Connect();
        const TRun open = places({"--remove-place", "1"});
        EXPECT_EQ(open.status, 2) << open.err;
        EXPECT_NE(open.err.find("a data set of data place 1 is in use (" + data + "01/0001)"), std::string::npos) << open.err;
        desk.Disconnect();
    }
    sql("UPDATE DATALIST_EX SET DATALOCK=12 WHERE DATAPLACEREC=5 AND REC=7");
    const TRun locked = places({"--remove-place", "5"});
    EXPECT_EQ(locked.status, 2) << locked.err;
    EXPECT_NE(locked.err.find("a data set of data place 5 is in use (" + folder + "/0007)"), std::string::npos) << locked.err;
    sql("UPDATE DATALIST_EX SET DATALOCK=0 WHERE DATAPLACEREC=5 AND REC=7");

    const TRun removed = places({"--remove-place", "5"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(sql("SELECT NAME || '|' || PATH FROM DATAPLACEMAN WHERE REC=5"), "|" + folder + ";");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM DATALIST_EX WHERE DATAPLACEREC=5"), "0;");
    EXPECT_EQ(sql("SELECT NAME FROM DATAPLACEMAN WHERE REC=1"), "第二事務所;");
    EXPECT_TRUE(fs::is_directory(folder));

    // A place numbered below 0 lists its own data sets, not the standard place's.
    const TRun before = places({"--list", "--place", "all"});
    ASSERT_EQ(before.status, 0) << before.err;
    sql("INSERT INTO DATAPLACEMAN (REC,ORDERKBN,NAME,PATH) VALUES (-1,200,'旧支店','" + data + "-1')");
    sql("SELECT REC FROM SP_DATALIST_INSERT(-1,'" + data + "-1',1)");
    sql("UPDATE DATALIST_EX SET ENTTEXT='支店の会社',SHOUGOU='支店の会社',DATATYPE=1,CODETYPE=1,VER_MAJOR=9 WHERE DATAPLACEREC=-1");
    const TRun all = places({"--list", "--place", "all"});
    sql("DELETE FROM DATAPLACEMAN WHERE REC=-1");
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find("\n-1\t旧支店\t1\t\t支店の会社\t"), std::string::npos) << all.out;
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), std::count(before.out.begin(), before.out.end(), '\n') + 1)
        << all.out;
    sys.Disconnect();
    EXPECT_EQ(LogonRows(), 0);
}

// A server that fails at the logon: the wizard's reasons are followed by what to do on the command
// line instead of its button and the Windows firewall, and the client settings keep the server
// that worked before.
TEST_F(GoldenExportTest, AFailedServerKeepsTheGoodOneAndSaysWhatToDoInstead) {
    const std::string clientSettings = InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/rwzaimu.ini";
    struct Restore {
        std::string file, bytes;
        ~Restore() { WriteFileAtomically(file, bytes); }
    } restore{clientSettings, Read(clientSettings)};
    {
        IniFile ini(clientSettings, IniFile::Mode::Buffered);
        ini.WriteString("SERVER", "HOSTNAME", "goodhost/3050");
        ini.WriteString("SERVER", "SYSDIR", "/srv/data");
        ini.UpdateFile();
    }
    const TRun run = Export(Full({"--server", "localhost/1", "--list"}));  // nobody listens on port 1
    EXPECT_EQ(run.status, 2) << run.err;
    const size_t reasons = run.err.find("２）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。");
    ASSERT_NE(reasons, std::string::npos) << run.err;
    const size_t settings = run.err.find("rendo-export: hint: the server settings are --server HOST", reasons);
    EXPECT_NE(settings, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("rendo-export: hint: on this computer, check that a firewall", settings), std::string::npos)
        << run.err;
    EXPECT_EQ(IniFile(clientSettings).ReadString("SERVER", "HOSTNAME", ""), "goodhost/3050");
    EXPECT_EQ(LogonRows(), 0);
}

// The engine in this process needs its lock folder, which only one group may open: a user outside
// it is told the folder and the group, not only the engine's "operating system directive".
TEST_F(GoldenExportTest, AUserOutsideTheLockFoldersGroupIsToldWhichFolderAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "runs the program as another user";
    const std::string root = dir.File("nobody");
    const std::string make = (fs::path(RENDO_EXPORT_PROGRAM).parent_path() / "rendo-sampledata").string() + " --root '" +
                             root + "' --batch 1 >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    const std::string lock = dir.File("lock");
    fs::create_directory(lock);
    ASSERT_EQ(::chown(lock.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(lock.c_str(), 0770), 0);
    // The user may reach the installation and its own files, only not the lock folder.
    ASSERT_EQ(std::system(("chown -R nobody '" + root + "' && chmod 0755 '" + dir.Path().string() + "'").c_str()), 0);

    std::map<std::string, std::string> env = ReadSampleEnvironment(root + "/env.sh");
    env["FIREBIRD_LOCK"] = lock;
    const TRun run = Run({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", RENDO_EXPORT_PROGRAM,
                          "--operator", "11", "--password-file", root + "/operator-password", "--list"},
                         env);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("ロックフォルダ「" + lock + "/」を開く権限がありません。"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("グループ「root」"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("[エラー] 財務システムデータベースの接続処理に失敗しました。"), std::string::npos) << run.err;

    // rendo-sampledata makes its databases through the same engine and says the same.
    const std::string own = dir.File("nobody-sample");
    fs::create_directory(own);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    const TRun sample = Run({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", RENDO_SAMPLEDATA_PROGRAM,
                             "--root", own + "/sample", "--batch", "1"},
                            {{"FIREBIRD_LOCK", lock}, {"LANG", "C.UTF-8"}});
    EXPECT_EQ(sample.status, 1) << sample.err;
    EXPECT_NE(sample.err.find("rendo-sampledata: データベースエンジンのロックフォルダ「" + lock + "/」を開く権限がありません。\n"),
              std::string::npos)
        << sample.err;
    EXPECT_NE(sample.err.find("グループ「root」"), std::string::npos) << sample.err;
}

// A fresh installation and a fresh server, set up as README says, without a file edited by hand:
// the server and its folder come from the command line and are kept for the next runs, and a
// folder that does not work leaves the one that did.
TEST_F(GoldenExportTest, TheServerAndItsFolderFromTheCommandLineNeedNoHandEditedSettings) {
    test::PrivateServer server(dir.File("server"));
    if (!server.Available()) GTEST_SKIP() << "RENDO_FB_SERVER_DIR is not set (ctest sets it)";
    server.Start();
    const std::string root = dir.File("office");
    const std::string make = std::string(RENDO_SAMPLEDATA_PROGRAM) + " --root '" + root + "' --batch 2 >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    std::string user;
    std::ifstream(root + "/db-user") >> user;
    const std::string login = std::string(RENDO_FB_SERVER_SCRIPT) + " login " + user + " '" + root + "/db-password' '" +
                              server.Dir() + "' >/dev/null";
    ASSERT_EQ(std::system(login.c_str()), 0) << login;

    std::map<std::string, std::string> env = ReadSampleEnvironment(root + "/env.sh");
    env["LANG"] = "C.UTF-8";
    const std::string data = env["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/data";
    const std::string clientSettings = env["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/rwzaimu.ini";
    auto list = [&](std::vector<std::string> serverArgs) {
        std::vector<std::string> args = {RENDO_EXPORT_PROGRAM, "--operator", "11", "--password-file",
                                         root + "/operator-password", "--list"};
        args.insert(args.end(), serverArgs.begin(), serverArgs.end());
        return Run(args, env);
    };

    // Without the folder the logon cannot know where the system database lies on the server.
    const TRun noFolder = list({"--server", server.Host()});
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_NE(noFolder.err.find("データサーバー上のデータパスが設定されていません。"), std::string::npos) << noFolder.err;
    EXPECT_NE(noFolder.err.find("rendo-export: hint: the server settings are --server HOST (as the host name or "
                                "host/port) and --server-folder DIR"),
              std::string::npos)
        << noFolder.err;

    const TRun first = list({"--server", server.Host(), "--server-folder", data + "/"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("\t" + data + "/0001\t"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("\t" + data + "/0002\t"), std::string::npos) << first.out;
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 1 + 2) << first.out;
    {
        const IniFile ini(clientSettings);
        EXPECT_EQ(ini.ReadString("SERVER", "HOSTNAME", ""), server.Host());
        EXPECT_EQ(ini.ReadString("SERVER", "SYSDIR", ""), data);
    }

    const TRun wrongFolder = list({"--server", server.Host(), "--server-folder", dir.File("nothing-here")});
    EXPECT_EQ(wrongFolder.status, 2) << wrongFolder.err;
    EXPECT_EQ(IniFile(clientSettings).ReadString("SERVER", "SYSDIR", ""), data);

    const TRun again = list({"--server", server.Host()});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, first.out);
}

// A machine without the accounting product (no registry file, or one that does not name it) is told
// what is missing, where it was looked for and what to do, not to install a version it already
// has; a version too old still gets the version message.
TEST_F(GoldenExportTest, AFirstRunWithoutTheAccountingProductSaysWhatIsMissing) {
    const std::string empty = dir.File("empty.reg"), old = dir.File("old.reg");
    WriteFileAtomically(empty, ToCp932("[SOFTWARE\\ORVANE\\OTHERPRODUCT09]\r\nVersion=9.5.0\r\n"));
    WriteFileAtomically(old, ToCp932("[SOFTWARE\\ORVANE\\TESSORZAIMU09]\r\nProduct=テッサー財務\r\nVersion=8.9.9\r\n"));
    const struct {
        std::string registry;
        std::vector<std::string> said;
    } cases[] = {
        {dir.File("missing.reg"),
         {"[エラー] 「テッサー財務」のインストール情報がありません。\nレジストリファイル「" + dir.File("missing.reg") +
              "」が見つかりません。\n",
          "環境変数RENDO_HKLM", "「テッサー財務」をインストールしてください。", "rendo-sampledata --root"}},
        {empty, {"レジストリファイル「" + empty + "」に「テッサー財務」(TESSORZAIMU)のバージョンが登録されていません。",
                 "rendo-sampledata --root"}},
        {old, {"このアプリケーションはインストールされている「テッサー財務」のバージョンに対応していません。\nバージョン:"
               "9.0.0以降をインストールしてください。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.registry);
        std::map<std::string, std::string> env = InstallationEnvironment();
        env["RENDO_HKLM"] = c.registry;
        env["LANG"] = "C.UTF-8";
        const TRun run = Run({RENDO_EXPORT_PROGRAM, "--operator", "11", "--password-file", kInstall + "/operator-password", "--list"}, env);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        for (const std::string& text : c.said) EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
        if (c.registry != old) {
            EXPECT_EQ(run.err.find("9.0.0以降"), std::string::npos) << run.err;
        }
    }
    EXPECT_EQ(LogonRows(), 0);
}

TEST_F(GoldenExportTest, ListShowsTheDataList) {
    const TRun run = Export(Full({"--list"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string data = InstallationEnvironment()["RENDO_COMMON_APPDATA"] + "/orvane/tessorzaimu/data";
    EXPECT_TRUE(run.out.starts_with("No\tコード\tデータ名\t会計年度\t会計期間\tデータフォルダ\t状態\n"
                                    "1\tC0001\tサンプル商事\t12 期\t2024/04/01 ～ 2025/03/31\t" + data + "/0001\t－\n"))
        << run.out;
    EXPECT_NE(run.out.find("\n4\tP0001\t山田商店\t6 期\t2024/01/01 ～ 2024/12/31\t" + data + "/0004\t－ (対象外)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("/0009\t－ (対象外)\n"), std::string::npos) << run.out;  // another data version
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 13);
}

// The programs' own texts follow the locale: Japanese under a Japanese one, English under any
// other, whatever the order of the variables says; the figures a script reads stay the same bytes.
TEST_F(GoldenExportTest, SpeaksTheLanguageOfTheLocale) {
    const std::vector<std::string> ja = {"LANG=ja_JP.UTF-8"}, en = {"LANG=C.UTF-8"};
    // `program` with the installation's environment and the locale's variables `locale` alone.
    auto runIn = [this](const std::string& program, std::vector<std::string> args, const std::vector<std::string>& locale) {
        std::map<std::string, std::string> env = InstallationEnvironment();
        for (const std::string& kv : locale) env[kv.substr(0, kv.find('='))] = kv.substr(kv.find('=') + 1);
        args.insert(args.begin(), program);
        return Run(args, env);
    };
    const std::string sampledata = RENDO_SAMPLEDATA_PROGRAM;
    const struct {
        std::string program;
        std::vector<std::string> args;
        std::vector<std::string> locale;
        int status;
        std::string out, err;  // each text must stand in its stream
    } cases[] = {
        {RENDO_EXPORT_PROGRAM, {"--help"}, ja, 0, "使い方: rendo-export --operator CODE", ""},
        {RENDO_EXPORT_PROGRAM, {"--help"}, ja, 0, "  --check               ファイルを作成せず、", ""},
        {RENDO_EXPORT_PROGRAM, {"--help"}, ja, 0, "詳細画面の「データの状態をクリアする」と", ""},
        {RENDO_EXPORT_PROGRAM, {"--help"}, en, 0, "usage: rendo-export --operator CODE", ""},
        {RENDO_EXPORT_PROGRAM, {"--help"}, {"LANG=ja_JP.UTF-8", "LC_ALL=C.UTF-8"}, 0, "usage: rendo-export", ""},
        {RENDO_EXPORT_PROGRAM, {"--help"}, {"LANG=C.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"}, 0, "使い方: rendo-export", ""},
        {RENDO_EXPORT_PROGRAM, {"--help"}, {"LANG=ja_JP.UTF-8", "LANGUAGE=en"}, 0, "usage: rendo-export", ""},
        {RENDO_EXPORT_PROGRAM, {"--operator", "11", "--row", "x"}, ja, 2, "",
         "rendo-export: --row にはデータ一覧の行番号（1 以上）を指定してください（\"x\" は使えません）\n"
         "使い方は rendo-export --help で表示されます。\n"},
        {RENDO_EXPORT_PROGRAM, {"--operator", "11", "--row", "x"}, en, 2, "",
         "rendo-export: --row takes a row number of the data list (1 or more), not \"x\"\nTry rendo-export --help.\n"},
        {RENDO_EXPORT_PROGRAM, Full({"--row", "1", "--check"}), ja, 1, "\nエラー 0 件、警告 ", ""},
        {RENDO_EXPORT_PROGRAM, Full({"--row", "1", "--check"}), en, 1, "\n0 errors, ", ""},
        // The findings as the review window says them; with the summary, in one language.
        {RENDO_EXPORT_PROGRAM, Full({"--row", "1", "--check"}), ja, 1, "警告: 勘定科目 ", ""},
        {RENDO_EXPORT_PROGRAM, Full({"--row", "1", "--check"}), {"LANG=ja_JP.UTF-8", "LANGUAGE=en"}, 1,
         "warning: account ", ""},
        {RENDO_EXPORT_PROGRAM, Full({"--row", "2", "--check"}), ja, 0, "エラー 0 件、警告 0 件\n",
         "rendo-export: 前期のデータがありません。前期と比較できません\n"},
        {RENDO_EXPORT_PROGRAM, Full({"--row", "1", "--from", "2030-01", "--check"}), ja, 2, "",
         "2030-01 は会計年度 2024/04/01～2025/03/31 の月ではありません"},
        {RENDO_EXPORT_PROGRAM, Full({"--row", "99", "--check"}), ja, 2, "",
         "rendo-export: 99 行目はデータ一覧のデータではありません（--list で確認できます）\n"},
        {sampledata, {"--help"}, ja, 0, "使い方: rendo-sampledata --root DIR", ""},
        {sampledata, {"--help"}, en, 0, "usage: rendo-sampledata --root DIR", ""},
        {sampledata, {"--root", dir.File("x"), "--size", "huge"}, ja, 2, "",
         "rendo-sampledata: --size は small か large です（\"huge\" は使えません）\n"},
    };
    for (const auto& c : cases) {
        const TRun run = runIn(c.program, c.args, c.locale);
        const std::string what = c.locale.front() + " " + c.args.back();
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.out << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << what << "\n" << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << what << "\n" << run.err;
    }
    EXPECT_EQ(LogonRows(), 0);
    EXPECT_EQ(DataSetsNotFree(), std::vector<std::string>{});

    for (const std::string format : {"text", "csv", "json"}) {
        const TRun japanese = runIn(RENDO_EXPORT_PROGRAM, Full({"--row", "1", "--preview", "--format", format}), ja);
        const TRun english = runIn(RENDO_EXPORT_PROGRAM, Full({"--row", "1", "--preview", "--format", format}), en);
        EXPECT_EQ(japanese.status, 0) << japanese.err;
        EXPECT_TRUE(japanese.out == english.out) << format;
    }
}

// `text` from one codeset to another; fails the test where it has no form there.
std::string Recoded(const std::string& text, const char* from, const char* to) {
    const iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << from << " -> " << to;
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(text.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(text.data());
    char* dst = out.data();
    size_t srcLeft = text.size(), dstLeft = out.size();
    const bool whole = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    EXPECT_TRUE(whole) << from << " text, bad at byte " << text.size() - srcLeft;
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
}

// A terminal under ja_JP.eucJP or ja_JP.SJIS gets every line in its own character set: the
// programs' texts, the wizard's messages and the data's names alike, so that what it shows is
// what a UTF-8 terminal shows. The data's ～ is the JIS wave dash there.
TEST_F(GoldenExportTest, WritesInTheCharacterSetOfTheLocale) {
    auto runIn = [this](const std::string& program, std::vector<std::string> args, const std::string& lang) {
        std::map<std::string, std::string> env = InstallationEnvironment();
        env["LANG"] = lang;
        args.insert(args.begin(), program);
        return Run(args, env);
    };
    const std::string sampledata = RENDO_SAMPLEDATA_PROGRAM;
    const struct {
        std::string program;
        std::vector<std::string> args;
        int status;
    } runs[] = {
        {RENDO_EXPORT_PROGRAM, {"--help"}, 0},
        {RENDO_EXPORT_PROGRAM, Full({"--list"}), 0},
        {RENDO_EXPORT_PROGRAM, Full({"--row", "1", "--check"}), 1},
        {RENDO_EXPORT_PROGRAM, Full({"--row", "1", "--from", "2030-01", "--check"}), 2},
        {RENDO_EXPORT_PROGRAM, Full({"--row", "11", "--out", dir.File("11.xml")}), 2},  // the wizard's messages
        {sampledata, {"--help"}, 0},
    };
    const struct {
        std::string lang;
        const char* codeset;
        std::string usage, listRow;
    } locales[] = {
        {"ja_JP.eucJP", "EUC-JP", "\xBB\xC8\xA4\xA4\xCA\xFD: rendo-export",
         "\tC0001\t\xA5\xB5\xA5\xF3\xA5\xD7\xA5\xEB\xBE\xA6\xBB\xF6\t12 \xB4\xFC\t2024/04/01 \xA1\xC1 2025/03/31\t"},
        {"ja_JP.SJIS", "SHIFT_JIS", "\x8E\x67\x82\xA2\x95\xFB: rendo-export",
         "\tC0001\t\x83\x54\x83\x93\x83\x76\x83\x8B\x8F\xA4\x8E\x96\t12 \x8A\xFA\t2024/04/01 \x81\x60 2025/03/31\t"},
    };
    for (const auto& l : locales) {
        const locale_t installed = newlocale(LC_CTYPE_MASK, l.lang.c_str(), static_cast<locale_t>(0));
        if (installed == static_cast<locale_t>(0)) {
            ADD_FAILURE() << l.lang << " is not installed: scripts/install-deps makes it";
            continue;
        }
        freelocale(installed);
        for (const auto& r : runs) {
            const TRun utf8 = runIn(r.program, r.args, "ja_JP.UTF-8");
            const TRun local = runIn(r.program, r.args, l.lang);
            const std::string what = l.lang + " " + r.args.back();
            EXPECT_EQ(local.status, r.status) << what << "\n" << utf8.err;
            EXPECT_NE((utf8.out + utf8.err).find_first_of("\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEF"), std::string::npos)
                << what << ": no Japanese";
            // Read back as the terminal reads it, it is the UTF-8 run's text: the JIS wave dash and
            // minus stand for CP932's, and data set 10's name keeps what the codeset has of it.
            auto replaced = [](std::string text, std::initializer_list<std::pair<std::string, std::string>> pairs) {
                for (const auto& [from, to] : pairs)
                    for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
                return text;
            };
            auto asUtf8 = [&](const std::string& text) {
                return replaced(Recoded(text, l.codeset, "UTF-8"), {{"〜", "～"}, {"−", "－"}});
            };
            auto asShown = [&](const std::string& text) { return replaced(text, {{"①", "(1)"}, {"㈱", "?"}}); };
            EXPECT_EQ(asUtf8(local.out), asShown(utf8.out)) << what;
            EXPECT_EQ(asUtf8(local.err), asShown(utf8.err)) << what;
        }
        // CSV (with its BOM) and JSON are read by programs: UTF-8 whatever the terminal's set.
        for (const std::string format : {"csv", "json"}) {
            const std::vector<std::string> preview = Full({"--row", "10", "--preview", "--format", format});
            const TRun utf8 = runIn(RENDO_EXPORT_PROGRAM, preview, "ja_JP.UTF-8");
            const TRun local = runIn(RENDO_EXPORT_PROGRAM, preview, l.lang);
            EXPECT_EQ(local.status, 0) << local.err;
            EXPECT_NE(utf8.out.find("①"), std::string::npos) << format;
            EXPECT_TRUE(local.out == utf8.out) << l.lang << " " << format;
        }
        EXPECT_TRUE(runIn(RENDO_EXPORT_PROGRAM, {"--help"}, l.lang).out.starts_with(l.usage)) << l.lang;
        EXPECT_NE(runIn(RENDO_EXPORT_PROGRAM, Full({"--list"}), l.lang).out.find("\n1" + l.listRow), std::string::npos)
            << l.lang;
    }
    // The intermediate file keeps its own encoding whatever the terminal's.
    for (const std::string lang : {"ja_JP.eucJP", "ja_JP.SJIS"}) {
        const std::string file = dir.File(lang + ".xml");
        EXPECT_EQ(runIn(RENDO_EXPORT_PROGRAM, Full({"--row", "1", "--out", file}), lang).status, 0);
        ExpectGolden(file, "ug13-0001-year.xml");
    }
    EXPECT_EQ(LogonRows(), 0);
    EXPECT_EQ(DataSetsNotFree(), std::vector<std::string>{});
}

}  // namespace
}  // namespace rendo
