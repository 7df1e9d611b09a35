/*
 * Checks the sample-data generator and the installer built on it. The journal tests turn each
 * generated journal into a text digest, so two runs can be compared as strings. They then replay a
 * source entry by entry to check balances, period ranges and line counts. The installation test
 * builds a whole installation under a temporary root and inspects what it left behind: the
 * environment and password files, the registry and client settings, the system database's data-set
 * rows, a logon through the stored procedure, and the restricted operator's rights in two company
 * databases.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>
#include <fstream>
#include <sstream>

#include "DbTestSupport.h"
#include "IniFile.h"
#include "SampleInstallation.h"

namespace rendo::test {
namespace {

//! The opening balances as a journal source of one-line entries, to digest them alike.
TJournalSource Rows(const std::vector<TSampleAmounts>& rows)
{
    // The position sits behind a shared pointer because the returned lambda is not mutable, so its
    // captures are const. Every copy of the source also advances the same position.
    auto at = std::make_shared<size_t>(0);
    return [rows, at](TSampleEntry& e) {
        // Returning false once all rows are handed out ends the source, the same way a generated
        // journal signals its end.
        if (*at == rows.size()) return false;
        const TSampleAmounts& r = rows[(*at)++];
        // Each opening row becomes a single line on side 1, with the row's first value as its
        // amount and zeros after it. The entry's date and period are never set, so in a digest
        // they keep whatever the caller's entry held.
        e.lines = {TSampleLine{1, r.kcode, r.hcode, r.scode, r.bcode, r.values.at(0), 0, 0}};
        return true;
    };
}

// Concatenates every field of every entry with no separators, except ':' before the tax and a
// newline per entry. The result is only compared for equality, never parsed back.
std::string Digest(TJournalSource source)
{
    std::ostringstream out;
    // The one entry object is reused for every call, so the source must overwrite every field that
    // should be digested.
    TSampleEntry e;
    while (source(e)) {
        out << static_cast<int>(e.date.year()) << static_cast<unsigned>(e.date.month()) << e.period;
        for (const TSampleLine& l : e.lines)
            out << l.side << l.kcode << l.hcode << l.scode << l.bcode << l.amount << ':' << l.tax;
        out << '\n';
    }
    return out.str();
}

TEST(SampleJournalTest, SameSeedSameJournalAndEveryEntryBalances)
{
    // Two independent calls with the same seed and codes must give the same sets, which is what
    // makes comparing against again[i] meaningful.
    const std::vector<TSampleDataSet> sets = SampleDataSets(42, false, {100000011, 100000012});
    const std::vector<TSampleDataSet> again = SampleDataSets(42, false, {100000011, 100000012});
    for (size_t i = 0; i < sets.size(); ++i) {
        const TSampleDataSet& set = sets[i];
        const std::string a = Digest(MakeJournal(set.company, set.chart, 42, set.journalLines));
        EXPECT_EQ(a, Digest(MakeJournal(again[i].company, again[i].chart, 42, set.journalLines))) << set.company.shougou;
        // A different seed with the same company and line count must change at least one entry.
        EXPECT_NE(a, Digest(MakeJournal(set.company, set.chart, 43, set.journalLines))) << set.company.shougou;
        EXPECT_EQ(Digest(Rows(set.company.openings)), Digest(Rows(again[i].company.openings))) << set.company.shougou;

        // A fresh source is needed, since the ones above have been read to their end.
        TJournalSource source = MakeJournal(set.company, set.chart, 42, set.journalLines);
        TSampleEntry e;
        std::set<int> periods;
        while (source(e)) {
            int64_t debit = 0, credit = 0;
            // Side 1 counts as debit and any other side as credit. An entry of 700 and 300 on side
            // 1 and 1000 on side 2 passes.
            for (const TSampleLine& l : e.lines) (l.side == 1 ? debit : credit) += l.amount;
            ASSERT_EQ(debit, credit) << set.company.shougou;
            periods.insert(e.period);
            // No entry may fall before the period of the month before kaisino.
            EXPECT_GE(e.period, PeriodOfMonth(set.company.kaisino - 1));
        }
        // The highest period seen must be one past the period of the last booked month. The test
        // relies on the source yielding at least one entry.
        EXPECT_EQ(*periods.rbegin(), PeriodOfMonth(BookedMonths(set.company) - 1) + 1) << set.company.shougou;
    }
}

// The exact number of lines, whatever its parity and whatever rules the chart has.
TEST(SampleJournalTest, TheYearHasExactlyTheLinesAskedFor)
{
    // Seed 9 must yield at least eight sets, since index 7 is read.
    std::vector<TSampleDataSet> sets = SampleDataSets(9, false, {1, 2});
    for (size_t index : {0, 1, 2, 5, 7}) {
        TSampleDataSet& set = sets.at(index);
        // Adding 1 to journalLines flips the parity of the set's own count, while 2345 and 30001
        // are odd counts that do not depend on the set.
        for (int64_t lines : {set.journalLines, set.journalLines + 1, int64_t{2345}, int64_t{30001}}) {
            TJournalSource source = MakeJournal(set.company, set.chart, 9, lines);
            int64_t counted = 0;
            // Counts lines, not entries: an entry of three lines adds three.
            for (TSampleEntry e; source(e);) counted += static_cast<int64_t>(e.lines.size());
            EXPECT_EQ(counted, lines) << set.company.shougou;
        }
    }
}

TEST(SampleInstallationTest, MakesAWholeInstallationThatTheOperatorCanLogOnTo)
{
    TempDir dir;
    TSampleInstallationOptions options;
    options.root = dir.File("inst");
    options.seed = 3;
    // Builds everything under options.root. The same options are reused at the end to show that a
    // second run refuses.
    const TSampleInstallationResult result = CreateSampleInstallation(options);
    namespace fs = std::filesystem;
    const fs::path root = options.root;

    std::ifstream envFile(result.envFile);
    std::stringstream env;
    env << envFile.rdbuf();
    // Each variable must appear as an export with a single-quoted value, as in "export TEMP='".
    for (const char* name : {"RENDO_HKLM", "RENDO_COMMON_APPDATA", "RENDO_DOCUMENTS", "RENDO_RUNTIME_DIR", "TEMP"})
        EXPECT_NE(env.str().find(std::string("export ") + name + "='"), std::string::npos) << name;
    EXPECT_NE(env.str().find("export RENDO_OPERATOR=11\n"), std::string::npos);

    struct stat st{};
    ASSERT_EQ(::stat((root / "operator-password").c_str(), &st), 0);
    // Only the owner may read or write the password file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string password;
    std::getline(std::ifstream(root / "operator-password"), password);
    EXPECT_GE(password.size(), 12u);
    // The password must not leak into the environment file.
    EXPECT_EQ(env.str().find(password), std::string::npos);

    IniFile registry((root / "hklm.reg").string());
    EXPECT_EQ(registry.ReadString("SOFTWARE\\ORVANE\\TESSORZAIMU09", "Product", ""), "テッサー財務");
    EXPECT_EQ(registry.ReadString("SOFTWARE\\ORVANE\\TESSORZAIMU09", "Version", "").substr(0, 2), "9.");
    const fs::path dataDir = root / "appdata" / "orvane" / "tessorzaimu";
    IniFile client((dataDir / "rwzaimu.ini").string());
    // The client's SYSDIR must point at the data folder inside the application-data tree.
    EXPECT_EQ(client.ReadString("LOCAL", "SYSDIR", ""), (dataDir / "data").string());
    EXPECT_TRUE(fs::exists(dataDir / "ini" / "Romeda.ini"));

    TFbDatabase sys("test");
    SetUpAccountingDatabase(sys, result.systemDatabase, TDbLogin{});
    sys.Connect();
    TFbTransaction tr(sys, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL("SELECT REC, ENTTEXT, PASNAME FROM DATALIST ORDER BY REC");
    int named = 0, rows = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        ++rows;
        const int rec = q.FieldByName("REC").AsInteger();
        const fs::path folder = q.FieldByName("PASNAME").AsString();
        char four[8];
        // Folder names are the record number padded to four digits: REC 7 becomes "0007" and REC
        // 120 becomes "0120".
        std::snprintf(four, sizeof four, "%04d", rec);
        EXPECT_EQ(folder, dataDir / "data" / four);
        // Rows with an empty ENTTEXT are free slots; only named rows must hold a company database.
        if (q.FieldByName("ENTTEXT").AsString().empty())
            continue;
        ++named;
        EXPECT_TRUE(fs::exists(folder / "rwacc.fdb")) << folder;
        IniFile info((folder / "rwacc.ini").string());
        // A named data set's ini must report STATUS 1. A missing key reads as the default 0 and
        // fails.
        EXPECT_EQ(info.ReadInteger("DATASTS", "STATUS", 0), 1) << folder;
    }
    q.Close();
    EXPECT_EQ(named, result.dataSets);
    // Twelve named sets among 120 rows in all.
    EXPECT_EQ(named, 12);
    EXPECT_EQ(rows, 120);

    q.SetSQL("SELECT NUM FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)");
    q.ParamByName("PCNAME").SetString("test");
    q.ParamByName("GROUPID").SetInteger(10000);
    // Logs on as the full operator with the password read from its file. NUM 0 is a successful
    // logon, and the rollback drops whatever the logon wrote.
    q.ParamByName("OPCODE").SetInteger(kSampleFullOperator);
    q.ParamByName("APPVERSION").SetInteger(2);
    q.ParamByName("PASWORD").SetString(password);
    q.Open();
    EXPECT_EQ(q.FieldByName("NUM").AsInteger(), 0);
    q.Close();
    tr.Rollback();

    // The restricted operator may use the first data set (all of its branches) but not the third.
    auto permitted = [&](const char* folder) {
        // Opens the given data set's company database and counts the restricted operator's
        // OPDEFSISETU rows that also have an OPLICENSE row.
        TFbDatabase company("test");
        SetUpAccountingDatabase(company, (dataDir / "data" / folder / "rwacc.fdb").string(), TDbLogin{});
        company.Connect();
        TFbTransaction ctr(company, {"read_committed", "rec_version", "nowait"});
        ctr.StartTransaction();
        TFbQuery p(ctr);
        p.SetSQL("SELECT OD.OPCODE,OD.SCODE FROM OPDEFSISETU OD");
        p.AddSQL("INNER JOIN OPLICENSE OL ON (OD.OPCODE=OL.OPCODE)");
        p.AddSQL("WHERE OD.OPCODE=:OPCODE");
        // Operator codes in the company databases carry the group: 10000 * 10000 plus the
        // operator's own code.
        p.ParamByName("OPCODE").SetInteger(10000 * 10000 + kSampleRestrictedOperator);
        int found = 0;
        for (p.Open(); !p.Eof(); p.Next()) ++found;
        return found;
    };
    EXPECT_EQ(permitted("0001"), 2);
    EXPECT_EQ(permitted("0003"), 0);

    // The root now holds an installation, so the same options must throw instead of building over
    // it.
    EXPECT_THROW(CreateSampleInstallation(options), std::runtime_error);  // never over an installation
}

}  // namespace
}  // namespace rendo::test
