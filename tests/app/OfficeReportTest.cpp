// rendo-export --all --report and --verify --against as whole processes on a sample installation:
// a journal correction after a file was handed over shows as exactly the accounts the books say it
// touched, and names from the books reach the page as text.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "SampleInstallationFixture.h"

// The parent's environment, copied into the child's below with the locale variables replaced.
extern char** environ;

namespace rendo {
namespace {

namespace fs = std::filesystem;

// status stays -1 when the spawn fails or the child does not exit normally.
struct TRun {
    int status = -1;
    std::string out, err;
};

class OfficeReportTest : public test::SampleInstallationTest {
protected:
    //! rendo-export with `args` after the full operator's logon, in English.
    TRun Export(std::vector<std::string> args, bool logOn = true) {
        test::SampleInstallation& inst = test::SampleInstallation::Get();
        std::vector<std::string> all = {inst.ProgramFile()};
        // Off for --verify, which reads files and takes no logon options.
        if (logOn)
            all.insert(all.end(), {"--operator", std::to_string(kSampleFullOperator), "--password-file", inst.root + "/operator-password"});
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The pointers point into `all`, which is not resized afterwards, so they stay valid
        // through posix_spawn.
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"LANG=C.UTF-8"};
        // Every variable starting with LANG or LC_ is dropped, LANGUAGE included, so only
        // LANG=C.UTF-8 sets the locale and the output is in English.
        for (char** e = environ; *e != nullptr; ++e)
            if (!std::string(*e).starts_with("LANG") && !std::string(*e).starts_with("LC_")) env.push_back(*e);
        std::vector<char*> envp;
        for (std::string& kv : env) envp.push_back(kv.data());
        envp.push_back(nullptr);
        // Files rather than pipes: waitpid runs before anything is read, so a full pipe could
        // stall the child.
        const std::string outFile = dir.File("stdout"), errFile = dir.File("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        TRun run;
        // posix_spawn does not search PATH, so ProgramFile must give a path; on failure the child
        // never runs and status stays -1.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
            int wstatus = 0;
            waitpid(pid, &wstatus, 0);
            run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The read results are ignored, so a string stays empty when its file could not be read.
        ReadWholeFile(outFile, run.out);
        ReadWholeFile(errFile, run.err);
        return run;
    }

    //! Runs `sql` on the company database of data list row `rec`; the first row of a query.
    std::vector<std::string> CompanyRow(int rec, const std::string& sql) { return Row(Folder(rec) + "/rwacc.fdb", sql); }

    //! `value`, when given, is the statement's parameter :V.
    std::vector<std::string> Row(const std::string& database, const std::string& sql, const std::string* value = nullptr) {
        TFbDatabase db("test");
        db.SetDatabaseName(database);
        db.Params() = {"user_name=" + ctx.Connection.DbUser, "password=" + ctx.Connection.DbPassword, "lc_ctype=SJIS_0208"};
        db.Connect();
        TFbTransaction t(db, {"write", "read_committed", "rec_version", "nowait"});
        t.StartTransaction();
        TFbQuery q(t);
        q.SetSQL(sql);
        if (value) q.ParamByName("V").SetString(*value);
        std::vector<std::string> row;
        // Only statements starting with SELECT return a row, and only the first; for other
        // statements, and when nothing matches, the row is empty.
        if (sql.starts_with("SELECT")) {
            q.Open();
            if (!q.Eof())
                for (size_t i = 0; i < q.FieldCount(); ++i) row.push_back(q.Field(i).AsString());
            q.Close();
        } else {
            q.ExecSQL();
        }
        t.Commit();
        db.Disconnect();
        return row;
    }

    // Takes the first entry in directory order, which is unspecified, so the prefix has to match
    // one file; returns empty when none matches.
    static std::string FileOfRow(const std::string& folder, const std::string& prefix) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(prefix)) return entry.path().string();
        return {};
    }

    test::TempDir dir;
};

TEST_F(OfficeReportTest, AJournalCorrectionShowsAsExactlyTheAccountsItTouched) {
    const std::string folder = dir.File("files");
    // One job here and two in the second run, so the comparison also goes through a parallel
    // export.
    const TRun first = Export({"--all", "--jobs", "1", "--out", folder, "--report", dir.File("first.html")});
    ASSERT_NE(first.status, -1) << first.err;
    // 0001 is the four-digit prefix of data list row 1, whose books the test corrects.
    const std::string file = FileOfRow(folder, "0001");
    ASSERT_FALSE(file.empty()) << first.err;
    // The copy stands for the file handed over; `file` itself is rewritten by later runs.
    fs::copy_file(file, dir.File("handed-over.xml"));

    // A voucher of two balance-sheet accounts without sub-accounts or tax, as an office corrects one.
    const std::vector<std::string> voucher = CompanyRow(
        1, "SELECT FIRST 1 M1.SEQNO, K1.USERCODE, K2.USERCODE FROM SIWAKE_MEISAI M1"
           " JOIN SIWAKE_MEISAI M2 ON M2.SEQNO = M1.SEQNO AND M2.LINENO = 2"
           " JOIN KAMOKUMST K1 ON K1.KCODE = M1.KCODE JOIN KAMOKUMST K2 ON K2.KCODE = M2.KCODE"
           " WHERE M1.LINENO = 1 AND M1.DELFLG = 0 AND M1.KCODE <> M2.KCODE AND K1.BSPL = 'B' AND K2.BSPL = 'B'"
           " AND M1.ZEIKUBUN = 0 AND M2.ZEIKUBUN = 0"
           " AND NOT EXISTS (SELECT 1 FROM SIWAKE_MEISAI M3 WHERE M3.SEQNO = M1.SEQNO AND M3.LINENO > 2)"
           " AND NOT EXISTS (SELECT 1 FROM HOJYOMST H WHERE H.KCODE IN (M1.KCODE, M2.KCODE))"
           " ORDER BY M1.SEQNO");
    // Three columns: the voucher number and the user codes of its two accounts.
    ASSERT_EQ(voucher.size(), 3u) << "the sample books have such a voucher";
    // Every line of that voucher, which has exactly two, grows by 1000.
    CompanyRow(1, "UPDATE SIWAKE_MEISAI SET KINGAKU = KINGAKU + 1000 WHERE SEQNO = " + voucher[0]);

    const TRun second = Export({"--all", "--jobs", "2", "--out", folder, "--report", dir.File("second.html")});
    // The correction must not change the run's exit status.
    ASSERT_EQ(second.status, first.status) << second.err;
    const TRun against = Export({"--verify", file, "--against", dir.File("handed-over.xml"), "--format", "json"}, false);
    // 1 means the files differ; 0 means equal and 2 means unreadable or missing input, as checked
    // further down.
    EXPECT_EQ(against.status, 1) << against.err;
    // Exactly the two accounts, each by the amount corrected, one up and one down in the file's signs.
    std::set<std::string> changed;
    int differences = 0;
    // Scans the JSON as text: each entry runs from its {"kind": up to the next closing brace.
    for (size_t at = 0; (at = against.out.find("{\"kind\":", at)) != std::string::npos; ++at) {
        const std::string entry = against.out.substr(at, against.out.find('}', at) - at);
        EXPECT_NE(entry.find("\"kind\":\"changed\""), std::string::npos) << entry;
        EXPECT_NE(entry.find("\"sub\":null"), std::string::npos) << entry;
        // 11 is the length of "account":" so `code` lands on the first character of the code.
        const size_t code = entry.find("\"account\":\"") + 11;
        changed.insert(entry.substr(code, entry.find('"', code) - code));
        // The difference has to be the entry's last field, since the cut ends just before the
        // brace.
        differences += entry.ends_with("\"difference\":1000") || entry.ends_with("\"difference\":-1000") ? 1 : 0;
    }
    EXPECT_EQ(changed, (std::set<std::string>{voucher[1], voucher[2]})) << against.out;
    EXPECT_EQ(differences, 2) << against.out;

    // The page of the second run says the same for the data set, and nothing changed for the others.
    std::string page;
    ASSERT_TRUE(ReadWholeFile(dir.File("second.html"), page));
    EXPECT_NE(page.find("What changed since the previous file"), std::string::npos);
    EXPECT_NE(page.find("<td>balance changed</td><td>" + voucher[1] + "</td>"), std::string::npos) << voucher[1];
    EXPECT_NE(page.find("<td>balance changed</td><td>" + voucher[2] + "</td>"), std::string::npos) << voucher[2];
    // Comes from another data set of the run, whose books were not touched.
    EXPECT_NE(page.find("<p>Nothing changed.</p>"), std::string::npos);

    // Put back, and the file is the one handed over again.
    CompanyRow(1, "UPDATE SIWAKE_MEISAI SET KINGAKU = KINGAKU - 1000 WHERE SEQNO = " + voucher[0]);
    const TRun third = Export({"--all", "--jobs", "1", "--out", folder});
    // 0 means the rewritten file and the copy compare equal.
    EXPECT_EQ(Export({"--verify", file, "--against", dir.File("handed-over.xml")}, false).status, 0) << third.err;
    const struct {
        std::vector<std::string> args;
        int status;
    } faulty[] = {
        {{"--verify", file, "--against", dir.File("missing.xml")}, 2},
        {{"--verify", dir.File("first.html"), "--against", file}, 2},
    };
    // f.args[3] is the file compared against, which names the case in a failure.
    for (const auto& f : faulty) EXPECT_EQ(Export(f.args, false).status, f.status) << f.args[3];
}

TEST_F(OfficeReportTest, ACheckOfEveryDataSetWritesThePageAndNoFile) {
    // The data list is in rwaccdef.fdb in the system folder, not in a data set.
    const std::string system = ctx.Connection.SysDir + "/rwaccdef.fdb";
    // The current name is kept so it can be put back after the run.
    const std::vector<std::string> name = Row(system, "SELECT ENTTEXT FROM DATALIST WHERE REC = 2");
    ASSERT_EQ(name.size(), 1u);
    // Holds markup, both quotes, an ampersand and the control bytes ESC and BEL.
    const std::string hostile = "<b>悪</b>&\"'\x1B]0;x\x07";
    // Bound as :V so the text reaches the database as given.
    Row(system, "UPDATE DATALIST SET ENTTEXT = :V WHERE REC = 2", &hostile);
    const std::string folder = dir.File("check");
    const TRun check = Export({"--all", "--check", "--out", folder, "--report", dir.File("check.html")});
    // Restored before any expectation, so a failing one does not leave the changed name behind.
    Row(system, "UPDATE DATALIST SET ENTTEXT = :V WHERE REC = 2", &name[0]);
    EXPECT_TRUE(check.status == 1 || check.status == 2) << check.err;
    // The --out folder given to a check is not created.
    EXPECT_FALSE(fs::exists(folder)) << "a check writes no file";
    std::string page;
    ASSERT_TRUE(ReadWholeFile(dir.File("check.html"), page)) << check.err;
    EXPECT_EQ(page.find("<b>悪"), std::string::npos);
    EXPECT_EQ(page.find('\x1B'), std::string::npos);
    // Markup arrives as HTML entities and the control bytes as backslash-x text.
    EXPECT_NE(page.find("&lt;b&gt;悪&lt;/b&gt;&amp;&quot;&#39;\\x1B]0;x\\x07"), std::string::npos);
    EXPECT_NE(page.find("Largest changes against last year"), std::string::npos);
    // No link to an exported file, since the check wrote none.
    EXPECT_EQ(page.find("<a href=\"0"), std::string::npos) << "no file to link";
    // The run's summary on standard output counts errors.
    EXPECT_NE(check.out.find("errors,"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace rendo
