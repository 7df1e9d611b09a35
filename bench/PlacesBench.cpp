// The scale of an office: a data list of N rows over 5 data places on a database server (here the
// host 127.0.0.1, which attaches locally). For N = 500, 1000 and 2000 it times opening the data
// selection on a place (the dialog made, its list read and shown), choosing a line of it (F12: the
// state check), and `rendo-export --list --place all` (the listing after the logon, and the whole
// process), each the median of RUNS runs, and shows how the times grow against the rows.
//   rendo-bench-places [RUNS]   (default 5)

#include <QApplication>
#include <QTableWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "AppInfo.h"
#include "DataModule.h"
#include "DataPlaces.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "IniFile.h"
#include "LogonOk.h"
#include "MessageBox.h"
#include "SampleEnvironment.h"
#include "SampleInstallation.h"
#include "TDataSentakuBox.h"
#include "WorkFolders.h"

using namespace rendo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The row count is divided evenly among these places: 1000 rows give 200 per place.
constexpr int kPlaces = 5;
// This folder serves as the place of the rendo-export program and as the program folder of each
// sample installation.
const std::string kBin = RENDO_BIN_DIR;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Median sorts a copy of the values. An odd count takes the middle value; an even count averages
// the two middle ones, so {3,1,2,4} gives (2+3)/2 = 2.5. main keeps runs at least 1, so the vector
// is never empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

//! The folder of row `rec` of data place `place` (above 0).
std::string Folder(const std::string& sysDir, int place, int rec) {
    char name[32];
    // The place is padded to two digits and the row to four, and no separator is put before them.
    // With place 4 and row 200 the result is sysDir + "04/0200", which lies under sysDir + "04",
    // the path given to that place's SP_DATALIST_INSERT.
    std::snprintf(name, sizeof name, "%.2d/%.4d", place, rec);
    return sysDir + name;
}

//! N rows over the places: the installation's standard place and four named ones, every row named;
//! the last row of the last place holds a copy of the installation's data set, to be chosen.
std::string FillPlaces(const std::string& sysDir, int rows) {
    // The connection logs on as SYSDBA with the SJIS_0208 character set. Everything written below
    // happens in one write transaction and is committed at the end.
    TFbDatabase sys("bench");
    sys.SetDatabaseName(sysDir + "/rwaccdef.fdb");
    sys.Params() = {"user_name=SYSDBA", "password=masterkey", "lc_ctype=SJIS_0208"};
    sys.Connect();
    TFbTransaction tr(sys, {"write", "concurrency", "nowait"});
    tr.StartTransaction();
    CreateDataPlaceRows(tr, sysDir);
    TFbQuery q(tr);
    // The division is an integer division, so any remainder rows are dropped. 500, 1000 and 2000
    // all divide by 5 exactly.
    const int perPlace = rows / kPlaces;
    for (int place = 0; place < kPlaces; ++place) {
        char number[8];
        std::snprintf(number, sizeof number, "%.2d", place);
        // Place 0 keeps its name. Places 1 to 4 are named 事務所01 to 事務所04.
        if (place > 0) {
            q.SetSQL("UPDATE DATAPLACEMAN SET NAME=:NAME WHERE REC=:REC");
            q.ParamByName("NAME").SetString(std::string("事務所") + number);
            q.ParamByName("REC").SetInteger(place);
            q.ExecSQL();
        }
        q.SetSQL("SELECT REC FROM SP_DATALIST_INSERT(:PLACE, :PATHTEXT, :MAXCNT)");
        q.ParamByName("PLACE").SetInteger(place);
        q.ParamByName("PATHTEXT").SetString(place == 0 ? sysDir : sysDir + number);
        q.ParamByName("MAXCNT").SetInteger(perPlace);
        // The procedure's result rows are fetched to the end and then thrown away; the loop body
        // is empty on purpose.
        for (q.Open(); !q.Eof(); q.Next()) {
        }
        q.Close();
        // Place 0's rows are in DATALIST, and the other places' rows are in DATALIST_EX, filtered
        // by DATAPLACEREC. The conditions ENTTEXT='' and REC<=:MAXCNT pick the unnamed rows just
        // inserted. Each row gets a name, a company name and a code made from its REC.
        const std::string table = place == 0 ? "DATALIST" : "DATALIST_EX";
        q.SetSQL("UPDATE " + table + " SET ENTTEXT='データ' || REC, SHOUGOU='株式会社' || REC, DATATYPE=1, CODETYPE=1,"
                 " NENDO=5, KISHU='2024-04-01', KIMATU='2025-03-31', VER_MAJOR=9, VER_MINOR1=2, VER_MINOR2=1,"
                 " VER_TEXT='17版', DATACODE='C' || REC WHERE ENTTEXT='' AND REC<=:MAXCNT" +
                 std::string(place == 0 ? "" : " AND DATAPLACEREC=:PLACE"));
        q.ParamByName("MAXCNT").SetInteger(perPlace);
        if (place > 0) q.ParamByName("PLACE").SetInteger(place);
        q.ExecSQL();
    }
    tr.Commit();
    sys.Disconnect();
    // The data set to be chosen is the last row of the last place. The installation's rwacc.fdb
    // and rwacc.ini are copied from its 0001 folder into it. copy_file fails if the files already
    // exist, which is why Measure clears root first.
    const std::string chosen = Folder(sysDir, kPlaces - 1, perPlace);
    fs::create_directories(chosen);
    for (const char* file : {"rwacc.fdb", "rwacc.ini"}) fs::copy_file(sysDir + "/0001/" + file, chosen + "/" + file);
    return chosen;
}

//! `rendo-export --list --place all`: the whole process and its listing phase, in seconds.
std::pair<double, double> TimeList(const std::string& root, const std::string& out) {
    const std::string err = out + ".err";
    // stderr goes to out + ".err". The paths are single-quoted for the shell. RENDO_PHASE_TIMES=1
    // makes the program write the phase lines that are parsed below.
    const std::string command = "RENDO_PHASE_TIMES=1 '" + kBin + "/rendo-export' --operator 11 --password-file '" + root +
                                "/operator-password' --server 127.0.0.1 --list --place all >'" + out + "' 2>'" + err + "'";
    const auto t0 = Clock::now();
    // The whole process is timed from just before system() until it returns, including the
    // program's start and logon. A nonzero exit throws and names the .err file.
    if (std::system(command.c_str()) != 0) throw std::runtime_error("rendo-export --list failed; see " + err);
    const double whole = Seconds(t0);
    double listing = 0;
    std::ifstream in(err);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string tag, name;
        double s = 0;
        // Each stderr line is read as a tag, a name and a number of seconds. Only "rendo-phase:
        // data-list 0.0123" style lines count, and their seconds are summed when there are
        // several. Lines that do not parse are skipped.
        if (words >> tag >> name >> s && tag == "rendo-phase:" && name == "data-list") listing += s;
    }
    return {listing, whole};
}

// open, choose and listing are the medians in seconds. listProcess is the median of the whole
// rendo-export run. listed is the line count of the last listing.
struct TFigures {
    int rows = 0;
    double open = 0, choose = 0, listing = 0, listProcess = 0;
    size_t listed = 0;
};

TFigures Measure(const std::string& base, int rows, int runs) {
    TFigures f;
    f.rows = rows;
    const std::string root = base + "/rows" + std::to_string(rows);
    // Each row count gets its own installation, and any leftover from before is removed so that
    // FillPlaces can copy its files.
    fs::remove_all(root);
    TSampleInstallationOptions options;
    options.root = root;
    options.batch = 1;
    options.programDir = kBin;
    const TSampleInstallationResult made = CreateSampleInstallation(options);
    ApplySampleEnvironment(made.envFile);
    const std::string sysDir = fs::path(made.systemDatabase).parent_path().string();
    const std::string chosen = FillPlaces(sysDir, rows);
    const std::string programFile = kBin + "/rendo-export";
    if (ReadAppInfo(programFile, AppInfo()) != 1) throw std::runtime_error("cannot read AppInfo.ini in " + kBin);
    {
        TSessionContext probe;
        CopyAppInfoToSharedSettings(AppInfo(), probe.Shared);
        InitFolders(programFile, probe.Connection, probe.Shared);
        IniFile ini(WorkFolders().ClientSettingsFile, IniFile::Mode::Buffered);
        ini.WriteString("SERVER", "HOSTNAME", "127.0.0.1");
        ini.WriteString("SERVER", "SYSDIR", sysDir);
        ini.UpdateFile();
    }

    std::vector<double> listings, wholes;
    for (int r = 0; r < runs; ++r) {
        const auto [listing, whole] = TimeList(root, root + "/list.txt");
        listings.push_back(listing);
        wholes.push_back(whole);
    }
    f.listing = Median(listings);
    f.listProcess = Median(wholes);
    std::ifstream listed(root + "/list.txt");
    // The newlines of the last listing are counted and one is taken off: 1001 newlines give 1000.
    f.listed = static_cast<size_t>(std::count(std::istreambuf_iterator<char>(listed), {}, '\n')) - 1;

    // The message boxes are declared before ctx and dm, so they outlive both.
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scoped(boxes);
    TSessionContext ctx(&boxes);
    CopyAppInfoToSharedSettings(AppInfo(), ctx.Shared);
    InitFolders(programFile, ctx.Connection, ctx.Shared);
    TDM dm(ctx);
    TLogonEntry entry;
    entry.ConnectionKind = 1;
    entry.OperatorCodeText = std::to_string(kSampleFullOperator);
    std::ifstream(root + "/operator-password") >> entry.Password;
    // The logon uses the sample full operator and the password that the installation wrote to
    // operator-password. A refusal stops the whole measurement.
    if (LogonOk(ctx, entry).Result != TLogonResult::LoggedOn) throw std::runtime_error("the logon was refused");
    dm.fnGetSysDef();
    const TDataSelectionParams params =
        ParseDataSelectionParams({"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0", "DataVerMajor=9", "FormStyle=2"});
    std::vector<double> opens, chooses;
    for (int r = 0; r < runs; ++r) {
        // Each run resets the kept place to the last one and clears SelectedDataPath, so the check
        // after Choose only sees this run's choice. The opening time covers construction,
        // LoadList, show and one processEvents.
        KeepDataPlace(ctx, kPlaces - 1);
        ctx.Connection.SelectedDataPath.clear();
        auto t0 = Clock::now();
        TDataSentakuBox box(nullptr, ctx, params);
        box.LoadList();
        box.show();
        QApplication::processEvents();
        opens.push_back(Seconds(t0));
        int line = -1;
        // The line whose LocalPath equals the copied folder is the one chosen. If several match,
        // the last one wins.
        for (int i = 0; i < box.LineCount(); ++i)
            if (box.Line(i).LocalPath == chosen) line = i;
        if (line < 0) throw std::runtime_error("the data set to choose is not listed");
        // The grid's current cell is put on that line before Choose, and only Choose is timed. The
        // run counts as a success only if the result is 1 and SelectedDataPath is the chosen
        // folder.
        box.Grid()->setCurrentCell(line, 2);
        t0 = Clock::now();
        box.Choose();
        chooses.push_back(Seconds(t0));
        if (box.result() != 1 || ctx.Connection.SelectedDataPath != chosen) throw std::runtime_error("the line was not chosen");
    }
    f.open = Median(opens);
    f.choose = Median(chooses);
    // The logon information is deleted and the system database closed before the installation
    // folder is removed.
    dm.DeleteLogonInfo();
    dm.IBDatabaseDEF.ForceClose();
    fs::remove_all(root);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    // The run count comes from argv[1] and is at least 1, so "0" or text gives 1. Without an
    // argument it is 5.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // offscreen is used only when the caller has not chosen a Qt platform, so no display is
    // needed.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The temporary folder is named with the process id, so two runs at once do not share a
    // folder.
    const std::string base = (fs::temp_directory_path() / ("rendo-bench-places-" + std::to_string(getpid()))).string();
    std::vector<TFigures> figures;
    try {
        for (int rows : {500, 1000, 2000}) figures.push_back(Measure(base, rows, runs));
    } catch (const std::exception& e) {
        std::cerr << "rendo-bench-places: " << e.what() << "\n";
        return 1;
    }
    fs::remove_all(base);
    std::printf("%d data places, median of %d runs (seconds)\n", kPlaces, runs);
    std::printf("%6s %10s %10s %12s %12s %8s\n", "rows", "open", "choose", "--list", "--list proc", "listed");
    for (const TFigures& f : figures)
        std::printf("%6d %10.4f %10.4f %12.4f %12.4f %8zu\n", f.rows, f.open, f.choose, f.listing, f.listProcess, f.listed);
    // Growth is measured between the first and last row counts: 500 to 2000 gives x4.0. Each
    // figure is the ratio of the two medians.
    const TFigures& a = figures.front();
    const TFigures& b = figures.back();
    std::printf("growth %d -> %d rows (x%.1f): open x%.2f, choose x%.2f, --list x%.2f\n", a.rows, b.rows,
                double(b.rows) / a.rows, b.open / a.open, b.choose / a.choose, b.listing / a.listing);
    return 0;
}
