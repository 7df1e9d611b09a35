/*
 * Builds a complete sample installation under an empty root folder. It writes a registry file,
 * client and ini settings, owner-only files holding the operator passwords and the database login,
 * a system database with two operators and a data list, one company database per sample data set,
 * a second data place for ordinary runs, and an env.sh that points programs at all of it.
 * CreateSampleInstallation runs these steps in a fixed order. The system database and its data
 * list rows must exist before each company is registered in its row. The folders map, from data
 * list row number to folder, links the company loop, the SYSDEF row and AddDataPlaces. Data sets
 * are numbered from 1 in list order, and that number also seeds each journal through
 * SampleJournalSeed.
 */
#include "SampleInstallation.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "AppInfo.h"
#include "AtomicFile.h"
#include "ClientSettings.h"
#include "CompanyWriter.h"
#include "DataInfoFile.h"
#include "ConnectionSettings.h"
#include "DataPlaces.h"
#include "DatabaseBuilder.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "Folders.h"
#include "IniFile.h"
#include "JournalGenerator.h"
#include "RegistryFile.h"
#include "SampleDataSets.h"
#include "SharedSettings.h"
#include "TextRoutines.h"
#include "Translation.h"
#include "WorkFolders.h"

namespace rendo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// The group every operator row is written under. The full operator codes given to the data sets
// are kGroupId * 10000 + code, so a code of 5 would become 100000005, which still fits in int32_t.
constexpr int32_t kGroupId = 10000;
// The product generation and version that the sample installation registers and its data sets carry.
constexpr const char* kProductVersion = "9.2.1";
constexpr const char* kProductVersionName = "17版";

std::string GeneratePassword()
{
    // Sixteen characters from an alphabet that leaves out I, O, l, 0 and 1. If getrandom returns
    // fewer than 16 bytes, the function throws instead of returning a weaker password.
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    unsigned char bytes[16];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        throw std::runtime_error("rendo-sampledata: the system gave no random bytes for a password");
    std::string password;
    for (unsigned char b : bytes)
        password += kAlphabet[b % (sizeof kAlphabet - 1)];
    return password;
}

//! Writes a secret readable by its owner only: the file is created with mode 0600 before any byte.
void WriteSecretFile(const fs::path& path, const std::string& secret)
{
    // The secret goes to a ".tmp" sibling first and is renamed into place only when fully written,
    // so `path` never holds a partial secret.
    const std::string temp = path.string() + ".tmp";
    std::FILE* f = nullptr;
    {
        // With umask 077 the file is created with mode 0600, so the secret is never readable by
        // others, even briefly. The "x" flag makes fopen fail if the temp file already exists. The
        // umask is process-wide, so it is restored at once.
        const mode_t old = ::umask(077);
        f = std::fopen(temp.c_str(), "wx");
        ::umask(old);
    }
    if (f == nullptr)
        throw std::runtime_error("rendo-sampledata: " + Fill(Tr("cannot create %1"), {temp}));
    const std::string text = secret + "\n";
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose is checked because buffered write errors can first appear there. On any failure the
    // temp file is removed and `path` is left as it was.
    if (std::fclose(f) != 0 || !ok || ::chmod(temp.c_str(), 0600) != 0) {
        fs::remove(temp);
        throw std::runtime_error("rendo-sampledata: " + Fill(Tr("cannot write %1"), {temp}));
    }
    fs::rename(temp, path);
}

std::string ShellQuote(const std::string& s)
{
    // Each ' becomes '\'' (close the quote, write an escaped quote, reopen), so it's becomes
    // 'it'\''s'. Unquote in SampleEnvironment reverses this.
    std::string out = "'";
    for (char ch : s)
        out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

std::string DateText(const year_month_day& d)
{
    char buf[16];
    // Zero-padded four-digit year, then two-digit month and day, separated by slashes. The ten
    // characters plus NUL fit in the 16-byte buffer.
    std::snprintf(buf, sizeof buf, "%04d/%02u/%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return buf;
}

//! The product version name of a data set's version, as the data list shows it.
std::string VersionName(const TSampleCompany& c)
{
    // Major version 9 gets the registered product version name. Any other major version gets
    // verMajor + 8 followed by 版, so 8 gives "16版".
    return c.verMajor == 9 ? kProductVersionName : std::to_string(c.verMajor + 8) + "版";
}

void WriteRegistry(const fs::path& file, const TAppInfoRec& info)
{
    std::string base = info.Application.RegKey;
    // Leading backslashes are stripped so that the key joins as base\KEY09 without an empty first
    // component.
    while (!base.empty() && base.front() == '\\')
        base.erase(base.begin());
    RegistryFile registry(file.string());
    const std::string key = base + "\\" + UpperAscii(info.Zaimu.RegKey) + "09";
    registry.WriteString(key, "Product", info.Zaimu.AppTitle);
    registry.WriteString(key, "Version", kProductVersion);
    registry.WriteString(key, "Type", kProductVersionName);
}

void AddOperator(TFbTransaction& tr, int32_t code, const std::string& name, int jobLevel, const std::string& password)
{
    // Both statements run in the caller's transaction, so the operator and its password appear
    // together on commit. Job level 9 also sets the JIMUSHO and MYNUMBER_ADM flags; any other
    // level leaves both 0.
    TFbQuery q(tr);
    q.SetSQL("INSERT INTO OPERATOR (GROUPID, OPCODE, OPNAME, JOBLEVEL, JIMUSHO, OKINIIRI, MYNUMBER_ADM)"
             " VALUES (:GROUPID, :OPCODE, :OPNAME, :JOBLEVEL, :JIMUSHO, 0, :ADM)");
    q.ParamByName("GROUPID").SetInteger(kGroupId);
    q.ParamByName("OPCODE").SetInteger(code);
    q.ParamByName("OPNAME").SetString(name);
    q.ParamByName("JOBLEVEL").SetInteger(jobLevel);
    q.ParamByName("JIMUSHO").SetInteger(jobLevel == 9 ? 1 : 0);
    q.ParamByName("ADM").SetInteger(jobLevel == 9 ? 1 : 0);
    q.ExecSQL();
    // The query is reused, and every parameter is bound again after SetSQL. The password goes
    // through the stored procedure rather than a column of the INSERT.
    q.SetSQL("EXECUTE PROCEDURE SP_OPERATOR_SETPASSWORD(:GROUPID, :OPCODE, :PASWORD)");
    q.ParamByName("GROUPID").SetInteger(kGroupId);
    q.ParamByName("OPCODE").SetInteger(code);
    q.ParamByName("PASWORD").SetString(password);
    q.ExecSQL();
}

//! Fills the free data list row `rec` of data place `place` with the data set `c`.
void RegisterInDataList(TFbTransaction& tr, int32_t rec, const TSampleCompany& c, int32_t place = 0)
{
    TFbQuery q(tr);
    // Data place 0 uses DATALIST, keyed by REC alone. Any other place uses DATALIST_EX, which is
    // also filtered by DATAPLACEREC.
    q.SetSQL(std::string("UPDATE ") + (place == 0 ? "DATALIST" : "DATALIST_EX") +
             " SET ENTTEXT=:ENTTEXT, SHOUGOU=:SHOUGOU, DATATYPE=:DATATYPE, CODETYPE=:CODETYPE,"
             " NENDO=:NENDO, KISHU=:KISHU, KIMATU=:KIMATU, TANTOU=:TANTOU, VER_MAJOR=:VER_MAJOR,"
             " VER_MINOR1=:VER_MINOR1, VER_MINOR2=:VER_MINOR2, VER_TEXT=:VER_TEXT, DATACODE=:DATACODE"
             " WHERE REC=:REC" + (place == 0 ? std::string() : " AND DATAPLACEREC=:DATAPLACEREC"));
    if (place != 0)
        q.ParamByName("DATAPLACEREC").SetInteger(place);
    q.ParamByName("ENTTEXT").SetString(c.entText);
    q.ParamByName("SHOUGOU").SetString(c.shougou);
    q.ParamByName("DATATYPE").SetInteger(c.dataType);
    q.ParamByName("CODETYPE").SetInteger(c.codeType);
    q.ParamByName("NENDO").SetInteger(c.nendo);
    q.ParamByName("KISHU").SetDate(c.kishu);
    q.ParamByName("KIMATU").SetDate(c.kimatu);
    q.ParamByName("TANTOU").SetInteger(c.tantou);
    q.ParamByName("VER_MAJOR").SetInteger(c.verMajor);
    q.ParamByName("VER_MINOR1").SetInteger(c.verMinor1);
    q.ParamByName("VER_MINOR2").SetInteger(c.verMinor2);
    q.ParamByName("VER_TEXT").SetString(VersionName(c));
    q.ParamByName("DATACODE").SetString(c.scode1);
    q.ParamByName("REC").SetInteger(rec);
    q.ExecSQL();
    // Exactly one row must change. Zero means SP_DATALIST_INSERT made no row `rec`, and throwing
    // leaves the caller's transaction uncommitted.
    if (q.RowsAffected() != 1)
        throw std::runtime_error("rendo-sampledata: data list row " + std::to_string(rec) + " is missing");
}

//! The data information file beside a stand-alone company database, as a free data set has it.
void WriteDataInformation(const fs::path& folder, const TSampleCompany& c, const TJournalCount& journal)
{
    TDataInfomationRec rec;
    // The data set is marked free and not taken. Branch and department counts are filled only when
    // the siten or bumon flag is nonzero.
    rec.Status = dsFree;
    rec.ShareStatus = ssNotTaken;
    rec.DataListName = c.entText;
    rec.Code = c.scode1;
    rec.DataKbn = c.dataType;
    rec.CodeKbn = c.codeType;
    rec.Shougou = c.shougou;
    rec.Kana = c.skana;
    rec.Nendo = c.nendo;
    rec.Kishu = DateText(c.kishu);
    rec.Kimatu = DateText(c.kimatu);
    rec.Tanto = c.tantou;
    rec.Siten = c.siten;
    rec.SitenCnt = c.siten != 0 ? static_cast<int32_t>(c.branches.size()) : 0;
    rec.Bumon = c.bumon;
    rec.BumonCnt = c.bumon != 0 ? static_cast<int32_t>(c.departments.size()) : 0;
    // Both journal counts hold entries, not lines, narrowed to int32_t.
    rec.Siwake = static_cast<int32_t>(journal.entries);
    rec.TotalSiwake = static_cast<int32_t>(journal.entries);
    rec.VerMajor = c.verMajor;
    rec.VerMinor1 = c.verMinor1;
    rec.VerMinor2 = c.verMinor2;
    rec.VerText = VersionName(c);
    if (!WriteDataInfoFile(folder.string(), TDataInfoSection::Both, rec))
        throw std::runtime_error("rendo-sampledata: " +
                                 Fill(Tr("cannot write the data information file in %1"), {folder.string()}));
}

//! The office's data places: the standard one and a second named place (number
//! kSampleSecondPlace) whose data list holds copies of the first corporation's and the first
//! medical corporation's data sets, so that the same books can be exported from either place.
//! Nothing is copied when the installation has no such data sets.
void AddDataPlaces(TFbDatabase& sys, const fs::path& sysDir, const TAppInfoRec& info,
                   const std::vector<TSampleDataSet>& sets, const std::map<int32_t, std::string>& folders)
{
    // `copied` holds the 1-based list numbers of the first data set of type 1 and then the first
    // of type 3, so at most two. For example, types {2, 1, 3, 1} give {2, 3}.
    std::vector<int32_t> copied;
    for (int32_t dataType : {1, 3})
        for (size_t i = 0; i < sets.size(); ++i)
            if (sets[i].company.dataType == dataType) {
                copied.push_back(static_cast<int32_t>(i) + 1);
                break;
            }
    // One transaction covers the place rows, the place name, the list rows and the registrations,
    // so a failure commits none of them.
    TFbTransaction tr(sys, {"write", "concurrency", "nowait"});
    tr.StartTransaction();
    CreateDataPlaceRows(tr, sysDir.string());
    TFbQuery q(tr);
    q.SetSQL("UPDATE DATAPLACEMAN SET NAME=:NAME WHERE REC=:REC");
    q.ParamByName("NAME").SetString(kSampleSecondPlaceName);
    q.ParamByName("REC").SetInteger(kSampleSecondPlace);
    q.ExecSQL();
    std::map<int32_t, std::string> placeFolders;
    q.SetSQL("SELECT REC, PATHNAME FROM SP_DATALIST_INSERT(:PLACE, :PATHTEXT, :MAXCNT)");
    q.ParamByName("PLACE").SetInteger(kSampleSecondPlace);
    char number[8];
    // "%.2d" pads the place number to two digits, and it is appended to the system folder with no
    // separator. A place 2 would give ".../data02".
    std::snprintf(number, sizeof number, "%.2d", kSampleSecondPlace);
    q.ParamByName("PATHTEXT").SetString(sysDir.string() + number);
    // MAXCNT asks for at least the configured list size and never fewer rows than there are
    // copies.
    q.ParamByName("MAXCNT").SetInteger(std::max<int32_t>(info.Zaimu.DataListCnt, static_cast<int32_t>(copied.size())));
    for (q.Open(); !q.Eof(); q.Next())
        placeFolders[q.FieldByName("REC").AsInteger()] = q.FieldByName("PATHNAME").AsString();
    q.Close();
    int32_t rec = 0;
    for (int32_t from : copied) {
        // Copies fill the second place's rows 1, 2, … in order. at() throws if the procedure
        // returned fewer rows.
        const fs::path folder = placeFolders.at(++rec);
        fs::create_directories(folder);
        const fs::path database = info.Zaimu.DataFile;
        for (const fs::path& file : {database, fs::path(database).replace_extension(".ini")})
            fs::copy_file(fs::path(folders.at(from)) / file, folder / file);
        RegisterInDataList(tr, rec, sets[from - 1].company, kSampleSecondPlace);
    }
    tr.Commit();
}

}  // namespace

uint64_t SampleJournalSeed(uint64_t seed, int32_t rec)
{
    // Wraps modulo 2^64. Seed 3, row 2 gives 3 * 7919 + 2 = 23759. Different rows under one seed
    // get different journal seeds, and each data set is reproducible.
    return seed * 7919 + static_cast<uint64_t>(rec);
}

TSampleInstallationResult CreateSampleInstallation(const TSampleInstallationOptions& options)
{
    // Progress lines are dropped when no callback is set.
    auto say = [&](const std::string& line) {
        if (options.progress)
            options.progress(line);
    };
    if (options.root.empty())
        throw std::runtime_error(std::string("rendo-sampledata: ") + Tr("no root folder given (--root DIR)"));
    const fs::path root = fs::absolute(options.root).lexically_normal();
    // The root must be absent or an empty folder. This is checked before anything is written, so a
    // refusal changes nothing on disk.
    if (fs::exists(root) && !(fs::is_directory(root) && fs::is_empty(root)))
        throw std::runtime_error("rendo-sampledata: " +
                                 Fill(Tr("%1 already exists and is not an empty folder; nothing was changed"),
                                      {root.string()}));

    TAppInfoRec info;
    SetAppInfoDefaults(info);
    // AppInfo.ini is read only when present; otherwise the defaults stand. Any return other than 1
    // counts as failure.
    if (!options.programDir.empty() && fs::exists(fs::path(options.programDir) / "AppInfo.ini"))
        if (ReadAppInfo((fs::path(options.programDir) / "rendo-sampledata").string(), info) != 1)
            throw std::runtime_error("rendo-sampledata: " + Fill(Tr("cannot read AppInfo.ini in %1"), {options.programDir}));
    const std::string homeDir = NormalisePath(info.Zaimu.HomeDir);

    const fs::path appData = root / "appdata";
    const fs::path documents = root / "documents";
    const fs::path runtime = root / "run";
    const fs::path temp = root / "temp";
    const fs::path dataDir = appData / homeDir;
    const fs::path sysDir = dataDir / "data";
    for (const fs::path& p : {appData, documents / homeDir, runtime, temp, dataDir / "ini", dataDir / "log",
                              dataDir / "temp", sysDir})
        fs::create_directories(p);
    // The runtime folder becomes owner-only (rwx------), replacing whatever bits
    // create_directories gave it.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);

    say(Tr("registry file and settings files"));
    WriteRegistry(root / "hklm.reg", info);

    TSharedSettings shared;
    CopyAppInfoToSharedSettings(info, shared);
    ReadDefaultLogin(options.programDir, shared);
    TDbLogin login;
    // The shared default user is upper-cased when set; otherwise TDbLogin's own user stays. The
    // password is always lower-cased.
    login.user = shared.DefaultDbUser.empty() ? login.user : UpperAscii(shared.DefaultDbUser);
    login.password = LowerAscii(shared.DefaultDbPassword);

    TConnectionSettings cs;
    cs.DataPlaceMode = 0;
    cs.ServerName.clear();
    cs.GoGlobal = false;
    cs.UseGroup = false;
    cs.SysDir = sysDir.string();
    cs.DbUser = login.user;
    cs.DbPassword = login.password;
    // This global is set before writing, and the failure message reports this same path.
    WorkFolders().ClientSettingsFile = (dataDir / (info.Zaimu.AppName + ".ini")).string();
    if (!WriteDefaultClientSettings(cs))
        throw std::runtime_error("rendo-sampledata: " + Fill(Tr("cannot write %1"), {WorkFolders().ClientSettingsFile}));

    {
        // The buffered ini reaches disk only in UpdateFile. The braces close the object right
        // after.
        IniFile romeda((dataDir / "ini" / "Romeda.ini").string(), IniFile::Mode::Buffered);
        romeda.WriteString("UTIWAKESYO", "DATA", "");
        romeda.WriteString("UTIWAKESYO", "KOMONSAKI", "");
        romeda.WriteString("UTIWAKESYO", "EXPORTFILE", (documents / "utiwakesyo.xml").string());
        romeda.UpdateFile();
    }

    // An empty option yields a fresh random password, which is recorded only in the secret files.
    const std::string fullPassword = options.operatorPassword.empty() ? GeneratePassword() : options.operatorPassword;
    const std::string restrictedPassword =
        options.restrictedPassword.empty() ? GeneratePassword() : options.restrictedPassword;
    // WriteSecretFile throws if a leftover ".tmp" exists, which the empty-root check makes
    // unlikely.
    WriteSecretFile(root / "operator-password", fullPassword);
    WriteSecretFile(root / "restricted-operator-password", restrictedPassword);
    // A database server must know the login before the installation's data can live on it.
    WriteSecretFile(root / "db-user", login.user);
    WriteSecretFile(root / "db-password", login.password);

    TSampleInstallationResult result;
    TSampleOperators operators{kGroupId * 10000 + kSampleFullOperator, kGroupId * 10000 + kSampleRestrictedOperator};
    // A batch count above zero selects the batch sets and ignores `large`.
    std::vector<TSampleDataSet> sets = options.batch > 0 ? BatchDataSets(options.seed, options.batch, operators)
                                                         : SampleDataSets(options.seed, options.large, operators);

    say(Tr("system database"));
    result.systemDatabase = (sysDir / info.Zaimu.DataDefFile).string();
    TFbDatabase sys("rendo-sampledata");
    CreateSystemDatabase(sys, result.systemDatabase, login);
    std::map<int32_t, std::string> folders;
    {
        TFbTransaction tr(sys, {"write", "concurrency", "nowait"});
        tr.StartTransaction();
        AddOperator(tr, kSampleFullOperator, "管理者", 9, fullPassword);
        AddOperator(tr, kSampleRestrictedOperator, "担当者", 1, restrictedPassword);
        TFbQuery q(tr);
        // The procedure creates the data list rows of place 0 and returns their numbers and
        // folders. Asking for at least sets.size() rows gives every data set a row, and `folders`
        // maps each row to its folder.
        q.SetSQL("SELECT REC, PATHNAME FROM SP_DATALIST_INSERT(0, :PATHTEXT, :MAXCNT)");
        q.ParamByName("PATHTEXT").SetString(sysDir.string());
        q.ParamByName("MAXCNT").SetInteger(std::max<int32_t>(info.Zaimu.DataListCnt, static_cast<int32_t>(sets.size())));
        for (q.Open(); !q.Eof(); q.Next())
            folders[q.FieldByName("REC").AsInteger()] = q.FieldByName("PATHNAME").AsString();
        q.Close();
        tr.Commit();
    }

    // Many data sets of one kind start from a copy of the first one's empty database: building the
    // schema is most of what a small data set costs.
    std::map<TCompanyChart, fs::path> emptySchemas;
    // Counts data sets from 1, matching the data list row each is registered in and the folder it
    // is written to.
    int32_t rec = 0;
    for (TSampleDataSet& set : sets) {
        ++rec;
        const fs::path folder = folders.at(rec);
        const auto started = steady_clock::now();
        say(Fill(Tr("data set %1 %2"), {folder.filename().string(), set.company.shougou}));
        fs::create_directories(folder);
        const fs::path database = folder / info.Zaimu.DataFile;
        TFbDatabase company("rendo-sampledata");
        // A data set whose chart was built before starts from a copy of that empty schema. It is
        // then only set up and connected rather than created.
        if (const auto empty = emptySchemas.find(set.company.chart); empty != emptySchemas.end()) {
            fs::copy_file(empty->second, database);
            SetUpAccountingDatabase(company, database.string(), login);
            company.Connect();
        } else {
            CreateCompanyDatabase(company, database.string(), set.company.chart, login);
            // Only batch runs keep empty copies. The database is disconnected before copying so
            // the file is closed, and each copy is numbered by the map's size (0, 1, …).
            if (options.batch > 0) {
                company.Disconnect();
                const fs::path copy = temp / ("empty-schema-" + std::to_string(emptySchemas.size()) + ".fdb");
                fs::copy_file(database, copy);
                emptySchemas[set.company.chart] = copy;
                company.Connect();
            }
        }
        const TJournalCount journal = WriteSampleCompany(
            company, set.company, MakeJournal(set.company, set.chart, SampleJournalSeed(options.seed, rec), set.journalLines));
        FinishDatabase(company);
        WriteDataInformation(folder, set.company, journal);

        // Each data set is registered in its own transaction after its database is finished. A
        // failure midway leaves the earlier data sets registered.
        TFbTransaction tr(sys, {"write", "concurrency", "nowait"});
        tr.StartTransaction();
        RegisterInDataList(tr, rec, set.company);
        tr.Commit();
        result.journalLines += journal.lines;
        ++result.dataSets;
        // Milliseconds divided by 1000.0 give seconds, printed with one decimal: 12345 ms shows as
        // "12.3".
        const auto seconds = duration_cast<milliseconds>(steady_clock::now() - started).count() / 1000.0;
        char secondsText[32];
        std::snprintf(secondsText, sizeof secondsText, "%.1f", seconds);
        say("  " + Fill(Tr("%1 entries, %2 lines, %3 s"),
                        {std::to_string(journal.entries), std::to_string(journal.lines), secondsText}));
    }

    {
        // The full-rights operator starts with the first data set selected.
        TFbTransaction tr(sys, {"write", "concurrency", "nowait"});
        tr.StartTransaction();
        TFbQuery q(tr);
        q.SetSQL("INSERT INTO SYSDEF (OPCODE, DATADIR) VALUES (:OPCODE, :DATADIR)");
        // The SYSDEF row uses the full operator code, and its folder is data list row 1's.
        q.ParamByName("OPCODE").SetInteger(operators.full);
        q.ParamByName("DATADIR").SetString(folders.at(1));
        q.ExecSQL();
        tr.Commit();
    }
    // Only non-batch runs get the second data place.
    if (options.batch == 0) {
        say(Tr("data places"));
        AddDataPlaces(sys, sysDir, info, sets, folders);
    }
    // The temporary empty-schema copies are removed only after the last company database was built
    // from them.
    FinishDatabase(sys);
    for (const auto& [chart, copy] : emptySchemas)
        fs::remove(copy);

    result.envFile = (root / "env.sh").string();
    // Values are written with ShellQuote so that ReadSampleEnvironment can read them back.
    // RENDO_OPERATOR holds the short operator code, not the full one.
    std::string env = "# Environment of the sample installation made by rendo-sampledata. Use: . " +
                      ShellQuote(result.envFile) + "\n";
    env += "export RENDO_HKLM=" + ShellQuote((root / "hklm.reg").string()) + "\n";
    env += "export RENDO_COMMON_APPDATA=" + ShellQuote(appData.string()) + "\n";
    env += "export RENDO_DOCUMENTS=" + ShellQuote(documents.string()) + "\n";
    env += "export RENDO_RUNTIME_DIR=" + ShellQuote(runtime.string()) + "\n";
    env += "export TEMP=" + ShellQuote(temp.string()) + "\n";
    env += "export RENDO_OPERATOR=" + std::to_string(kSampleFullOperator) + "\n";
    env += "# The operator's password is in " + ShellQuote((root / "operator-password").string()) + " (mode 0600).\n";
    env += "# The database login is in " + ShellQuote((root / "db-user").string()) + " and " +
           ShellQuote((root / "db-password").string()) + "; a server learns it with\n# scripts/fb-server login \"$(cat " +
           ShellQuote((root / "db-user").string()) + ")\" " + ShellQuote((root / "db-password").string()) + "\n";
    // env.sh is written last and atomically, so it exists only when every earlier step succeeded.
    WriteFileAtomically(result.envFile, env);
    return result;
}

}  // namespace rendo
