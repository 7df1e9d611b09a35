/*
 * Tests ParseExportOptions in two ways. One test reads every accepted option into TExportOptions
 * fields and defaults; the other feeds command lines that must be refused and compares the
 * EUsageError message of each. Together they fix which options go together: one data set choice
 * among --row, --data and --all, one mode, the logon options each mode needs, the place options
 * tied to --server, and what each mode may write.
 */
#include "ExportOptions.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace rendo {
namespace {

using Target = TExportOptions::Target;

TEST(ExportOptionsTest, EveryOption) {
    // --from and --to are kept as the given text, one as a year and month and one as a bare month;
    // the parser does not read them as dates.
    const TExportOptions o = ParseExportOptions({"--operator", "11", "--password-file", "/run/pw", "--server", "fbhost",
                                                 "--server-folder", "/srv/data", "--row", "3", "--from", "2024-06", "--to",
                                                 "7", "--tax", "excl", "--out", "/tmp/a.xml"});
    // Kept as text, although the refused cases show that only digits are accepted.
    EXPECT_EQ(o.operatorCode, "11");
    EXPECT_EQ(o.passwordFile, "/run/pw");
    EXPECT_EQ(o.server, "fbhost");
    EXPECT_EQ(o.serverFolder, "/srv/data");
    // --row sets the target to Row and keeps the number; with no mode option the mode is Export,
    // as checked below.
    EXPECT_EQ(o.target, Target::Row);
    EXPECT_EQ(o.row, 3);
    EXPECT_EQ(o.from, "2024-06");
    EXPECT_EQ(o.to, "7");
    EXPECT_EQ(o.taxMode, TTaxMode::Excluding);
    // For one data set --out is a file; with --all it is a folder.
    EXPECT_EQ(o.out, "/tmp/a.xml");
    EXPECT_FALSE(o.list);

    // --data takes a folder in place of a row number; without --out the output stays empty.
    const TExportOptions d = ParseExportOptions({"--operator", "11", "--data", "/srv/DATA/0001", "--tax", "incl"});
    EXPECT_EQ(d.target, Target::Data);
    EXPECT_EQ(d.dataPath, "/srv/DATA/0001");
    EXPECT_EQ(d.taxMode, TTaxMode::Including);
    EXPECT_EQ(d.out, "");
    // Without --tax the mode is nullopt rather than either mode, so "not chosen" stays distinct.
    EXPECT_EQ(ParseExportOptions({"--operator", "11", "--row", "1"}).taxMode, std::nullopt);
    // --list is accepted with the operator and no data set choice.
    EXPECT_TRUE(ParseExportOptions({"--operator", "11", "--list"}).list);
    // --all needs --out (a refused case below), and without --jobs it keeps 0.
    const TExportOptions all = ParseExportOptions({"--operator", "11", "--all", "--out", "/tmp/x"});
    EXPECT_EQ(all.target, Target::All);
    EXPECT_EQ(all.jobs, 0) << "one job per processor unless told";
    EXPECT_EQ(ParseExportOptions({"--operator", "11", "--all", "--jobs", "3", "--out", "/tmp/x"}).jobs, 3);
    // --help needs no operator.
    EXPECT_TRUE(ParseExportOptions({"--help"}).help);
    EXPECT_EQ(o.mode, TExportOptions::Mode::Export);

    const TExportOptions check = ParseExportOptions({"--operator", "11", "--row", "2", "--check"});
    EXPECT_EQ(check.mode, TExportOptions::Mode::Check);
    // The change factor defaults to 10 and --change-factor overrides it; the refused cases below
    // reject values under 2, fractions, and use with any mode but --check.
    EXPECT_EQ(check.changeFactor, 10);
    EXPECT_EQ(ParseExportOptions({"--operator", "11", "--row", "2", "--check", "--change-factor", "4"}).changeFactor, 4);
    // --format picks the figures format for --preview and --verify; the refused cases accept only
    // text, csv and json.
    const TExportOptions preview = ParseExportOptions({"--operator", "11", "--row", "2", "--preview", "--format", "json"});
    EXPECT_EQ(preview.mode, TExportOptions::Mode::Preview);
    EXPECT_EQ(preview.format, TFiguresFormat::Json);
    EXPECT_EQ(ParseExportOptions({"--operator", "11", "--row", "2", "--clear-state"}).mode, TExportOptions::Mode::ClearState);
    // --verify takes the file as its value and, like --help and --version, needs no --operator.
    const TExportOptions verify = ParseExportOptions({"--verify", "/tmp/a.xml", "--format", "csv"});
    EXPECT_EQ(verify.mode, TExportOptions::Mode::Verify);
    EXPECT_EQ(verify.verifyFile, "/tmp/a.xml");
    EXPECT_EQ(verify.format, TFiguresFormat::Csv);
    // --against is accepted only with --verify.
    EXPECT_EQ(ParseExportOptions({"--verify", "/tmp/a.xml", "--against", "/tmp/b.xml"}).againstFile, "/tmp/b.xml");
    // --report is accepted with --all; with --row it is refused.
    EXPECT_EQ(ParseExportOptions({"--operator", "11", "--all", "--out", "/x", "--report", "/r.html"}).reportFile, "/r.html");
    // A check of every data set writes no file: the folder, when given, holds the files it compares with.
    const TExportOptions checkAll = ParseExportOptions({"--operator", "11", "--all", "--check", "--report", "/r.html"});
    EXPECT_EQ(checkAll.mode, TExportOptions::Mode::Check);
    EXPECT_EQ(checkAll.target, Target::All);
    // Asking for the version needs no logon, so none of the logon's options.
    EXPECT_TRUE(ParseExportOptions({"--version"}).version);

    // Uses o from the first call, which named no --place.
    EXPECT_EQ(o.place, 0) << "the standard place unless told";
    // --place N needs --server; without it even a place number is refused.
    const TExportOptions place = ParseExportOptions({"--operator", "11", "--server", "h", "--place", "3", "--row", "1"});
    EXPECT_EQ(place.place, 3);
    EXPECT_FALSE(place.allPlaces);
    // The word all sets allPlaces and is accepted only with --list.
    const TExportOptions every = ParseExportOptions({"--operator", "11", "--server", "h", "--list", "--place", "all"});
    EXPECT_TRUE(every.allPlaces);
    // An explicit 0 is accepted and gives place 0, the standard place.
    EXPECT_EQ(ParseExportOptions({"--operator", "11", "--place", "0", "--row", "1"}).place, 0);

    // The data place manager's work needs no data set.
    EXPECT_EQ(ParseExportOptions({"--operator", "11", "--server", "h", "--places"}).placeAction, TExportOptions::PlaceAction::List);
    // --name-place carries its number to managedPlace, with the name and folder taken from their
    // own options; text outside ASCII passes through as given.
    const TExportOptions name = ParseExportOptions(
        {"--operator", "11", "--server", "h", "--name-place", "4", "--place-name", "第三事務所", "--place-folder", "/srv/三"});
    EXPECT_EQ(name.placeAction, TExportOptions::PlaceAction::Name);
    EXPECT_EQ(name.managedPlace, 4);
    EXPECT_EQ(name.placeName, "第三事務所");
    EXPECT_EQ(name.placeFolder, "/srv/三");
    // --remove-place also fills managedPlace; negative numbers are refused below.
    const TExportOptions remove = ParseExportOptions({"--operator", "11", "--server", "h", "--remove-place", "4"});
    EXPECT_EQ(remove.placeAction, TExportOptions::PlaceAction::Remove);
    EXPECT_EQ(remove.managedPlace, 4);
}

// Each refused command line must throw EUsageError whose message names the option at fault and,
// where a value was wrong, quotes it back. Some cases show rules the first test cannot: a
// following option is never taken as a value (--row --all), a number too large for the field is
// refused like zero, and the password is refused both as --password VALUE and as --password=VALUE.
TEST(ExportOptionsTest, RefusedCommandLinesSayWhy) {
    // The cases run by option: logon and data set choice, then modes and their files, then jobs
    // and change factor, then data places and the place manager.
    const struct {
        // Arguments after the program name, in the form ParseExportOptions takes them.
        std::vector<std::string> args;
        // --clear-state, --rebuild, --preview and a --check of one data set refuse --out with the
        // same sentence pattern; --yes is refused when no --rebuild reads it.
        const char* message;
    } cases[] = {
        {{"--row", "1"}, "--operator CODE is required"},
        {{"--operator", "1a", "--row", "1"}, "--operator takes the operator's code in digits, not \"1a\""},
        {{"--operator", "11"}, "choose the data set with --row N, --data PATH or --all (--list shows the data list)"},
        {{"--operator", "11", "--row", "1", "--all", "--out", "/x"},
         "--row, --data and --all choose the data set: give only one of them"},
        {{"--operator", "11", "--row", "0"}, "--row takes a row number of the data list (1 or more), not \"0\""},
        {{"--operator", "11", "--row", "-2"}, "--row takes a row number of the data list (1 or more), not \"-2\""},
        {{"--operator", "11", "--row", "--all"}, "--row needs a value"},
        {{"--operator", "11", "--row", "99999999999"},
         "--row takes a row number of the data list (1 or more), not \"99999999999\""},
        {{"--operator", "11", "--all"}, "--all needs --out FOLDER for its files"},
        {{"--operator", "11", "--row", "1", "--tax", "yes"}, "--tax is incl or excl, not \"yes\""},
        {{"--operator", "11", "--row", "1", "--password", "secret"},
         "the password is never an argument: use --password-file FILE, RENDO_PASSWORD or the prompt"},
        {{"--operator", "11", "--row", "1", "--password=secret"},
         "the password is never an argument: use --password-file FILE, RENDO_PASSWORD or the prompt"},
        {{"--operator", "11", "--row", "1", "--out"}, "--out needs a value"},
        {{"--operator", "11", "--row", "1", "extra"}, "unknown argument \"extra\""},
        {{"--operator", "11", "--data", ""}, "--data takes the folder of a data set, not an empty text"},
        {{"--operator", "11", "--row", "1", "--check", "--preview"},
         "--check, --preview, --clear-state, --rebuild and --verify each do one thing: give only one of them"},
        {{"--operator", "11", "--row", "1", "--clear-state", "--check"},
         "--check, --preview, --clear-state, --rebuild and --verify each do one thing: give only one of them"},
        {{"--operator", "11", "--all", "--out", "/x", "--clear-state"},
         "--clear-state writes no file: it takes one data set (--row or --data) and no --out"},
        {{"--operator", "11", "--all", "--out", "/x", "--rebuild"},
         "--rebuild writes no file: it takes one data set (--row or --data) and no --out"},
        {{"--operator", "11", "--row", "1", "--rebuild", "--check"},
         "--check, --preview, --clear-state, --rebuild and --verify each do one thing: give only one of them"},
        {{"--operator", "11", "--row", "1", "--yes"}, "--yes is for --rebuild: nothing else asks"},
        {{"--operator", "11", "--row", "1", "--check", "--out", "/x.xml"},
         "--check writes no file: it takes one data set (--row or --data) and no --out"},
        {{"--operator", "11", "--row", "1", "--report", "/r.html"}, "--report is for --all: the page is of a run over the data list"},
        {{"--operator", "11", "--all", "--out", "/x", "--report", ""}, "--report takes the file of the page, not an empty text"},
        {{"--operator", "11", "--row", "1", "--against", "/a.xml"}, "--against is for --verify: it compares two files"},
        {{"--verify", "/a.xml", "--against", "/b.xml", "--all"}, "--verify reads a file: it takes no data set, --list or --out"},
        {{"--operator", "11", "--row", "1", "--preview", "--out", "/x.xml"},
         "--preview writes no file: it takes one data set (--row or --data) and no --out"},
        {{"--operator", "11", "--row", "1", "--preview", "--format", "xml"}, "--format is text, csv or json, not \"xml\""},
        {{"--verify", "/a.xml", "--row", "1"}, "--verify reads a file: it takes no data set, --list or --out"},
        {{"--operator", "11", "--all", "--out", "/x", "--jobs", "0"},
         "--jobs takes how many data sets to export at a time (1 or more), not \"0\""},
        {{"--operator", "11", "--all", "--out", "/x", "--jobs", "2x"},
         "--jobs takes how many data sets to export at a time (1 or more), not \"2x\""},
        {{"--operator", "11", "--row", "1", "--jobs", "2"}, "--jobs is for --all: one data set is exported by one job"},
        {{"--operator", "11", "--row", "1", "--check", "--change-factor", "1"},
         "--change-factor takes a whole number of 2 or more, not \"1\""},
        {{"--operator", "11", "--row", "1", "--check", "--change-factor", "2.5"},
         "--change-factor takes a whole number of 2 or more, not \"2.5\""},
        {{"--operator", "11", "--row", "1", "--preview", "--change-factor", "5"},
         "--change-factor is for --check: it says when a change against last year is worth a look"},
        {{"--operator", "11", "--server", "h", "--place", "-1", "--row", "1"},
         "--place takes the number of a data place (0 the standard place) or all, not \"-1\""},
        {{"--operator", "11", "--server", "h", "--place", "first", "--row", "1"},
         "--place takes the number of a data place (0 the standard place) or all, not \"first\""},
        {{"--operator", "11", "--place", "1", "--row", "1"},
         "--place is for data on a database server (--server): on this computer there is only the standard data place"},
        {{"--operator", "11", "--place", "all", "--list"},
         "--place is for data on a database server (--server): on this computer there is only the standard data place"},
        {{"--operator", "11", "--server", "h", "--place", "all", "--row", "1"},
         "--place all is for --list: a data set is chosen in one data place (--place N)"},
        {{"--operator", "11", "--server", "h", "--place", "all", "--list", "--all", "--out", "/x"},
         "--place all is for --list: a data set is chosen in one data place (--place N)"},
        {{"--operator", "11", "--server-folder", "/srv/data", "--list"},
         "--server-folder is the folder on the database server of --server HOST: give both"},
        {{"--operator", "11", "--server", "h", "--server-folder", "", "--list"},
         "--server-folder takes a folder on the server, not an empty text"},
        {{"--operator", "11", "--places"}, "the data places are those of a database server: give --server HOST"},
        {{"--operator", "11", "--server", "h", "--places", "--remove-place", "3"},
         "--places, --name-place and --remove-place each do one thing: give only one of them"},
        {{"--operator", "11", "--server", "h", "--remove-place", "-3"},
         "--remove-place takes the number of a data place (see --places), not \"-3\""},
        {{"--operator", "11", "--server", "h", "--name-place", "3"}, "--name-place needs the name: --place-name NAME"},
        {{"--operator", "11", "--server", "h", "--name-place", "3", "--place-name", "  "},
         "--place-name takes a name, not an empty text"},
        {{"--operator", "11", "--server", "h", "--remove-place", "3", "--place-name", "x"},
         "--place-name and --place-folder are for --name-place"},
        {{"--operator", "11", "--server", "h", "--places", "--row", "1"},
         "--places, --name-place and --remove-place work on the data places alone: they take no data set, period or file"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW_MESSAGE(ParseExportOptions(c.args), EUsageError, c.message);
    }
}

}  // namespace
}  // namespace rendo
