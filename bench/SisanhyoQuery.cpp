// rendo-bench-sisanhyo: the floor under an export. Runs the whole-company trial-balance query
// exactly as the engine's load does (same statement, same snapshot transaction, same client
// library and connection character set) and fetches every row, so the export's time can be set
// beside what the database itself needs.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "ClientSettings.h"
#include "FbDatabase.h"
#include "FbQuery.h"
#include "FbTransaction.h"
#include "SharedSettings.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: rendo-bench-sisanhyo COMPANY-DATABASE [TAX]\n"
                     "Runs SELECT * FROM SP_SISANHYO(TAX,'','') once (TAX 0 including consumption tax, 1\n"
                     "excluding it) and prints the rows fetched and the seconds the query took. The login is\n"
                     "the DefaultLogin of rendo.ini beside the program, as a fresh installation's.\n";
        return 2;
    }
    try {
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        rendo::TSharedSettings shared;
        rendo::ReadDefaultLogin(ec ? std::string(".") : self.parent_path().string(), shared);

        rendo::TFbDatabase db("IBDatabaseDAT");
        db.SetDatabaseName(argv[1]);
        db.Params() = {"user_name=" + shared.DefaultDbUser, "password=" + shared.DefaultDbPassword,
                       "lc_ctype=SJIS_0208"};
        db.Connect();
        rendo::TFbTransaction snapshot(db, {"concurrency", "nowait"}, "IBTransactionDATSS");

        const auto started = std::chrono::steady_clock::now();
        snapshot.StartTransaction();
        rendo::TFbQuery q(snapshot);
        q.SetSQL("SELECT * From SP_SISANHYO( :TAX, '' ,'' ) ");
        q.ParamByName("TAX").SetInteger(argc == 3 ? std::atoi(argv[2]) : 0);
        q.Open();
        long rows = 0;
        for (; !q.Eof(); q.Next()) ++rows;
        q.Close();
        snapshot.Commit();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;

        db.Disconnect();
        std::printf("rows=%ld seconds=%.4f\n", rows, took.count());
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "rendo-bench-sisanhyo: " << e.what() << '\n';
        return 1;
    }
}
