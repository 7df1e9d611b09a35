/*
 * Turns rendo-export's argument list into a TExportOptions and builds its help text.
 * ParseExportOptions walks the arguments once, in order, storing each option and refusing a
 * malformed value, or a clash inside one group of options that exclude each other, as soon as it
 * is met. After the walk it applies the rules between options, returning early for --help or
 * --version, for --verify and for the data place actions, since each of these needs fewer of them.
 * Every refusal is an EUsageError carrying translated text. AllDigits and PositiveNumber do the
 * numeric checks, while AbsolutePath and ChoiceOf serve the caller once parsing is done.
 */
#include "ExportOptions.h"

#include <charconv>
#include <filesystem>

#include "Translation.h"

namespace rendo {
namespace {

// True only for a non-empty text of ASCII digits, so a sign, a space or a decimal point fails:
// "42" passes, while "+42", " 42" and "" fail. The empty case matters because an empty argument
// such as --operator "" reaches here.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Kept as the untranslated source text and passed through Tr at each throw, so one message serves
// both the --check/--preview/--clear-state/--rebuild branch and the --verify branch.
const char* const kOneMode =
    TrNoop("--check, --preview, --clear-state, --rebuild and --verify each do one thing: give only one of them");

//! A number of 1 or more written in digits alone.
bool PositiveNumber(const std::string& text, int& number) {
    // from_chars runs first but decides nothing alone. AllDigits refuses signs and spaces, ec
    // refuses a value too large for int (for example "99999999999"), the end check refuses
    // trailing text, and the last test refuses "0" or "000". So "12" gives 12 and true, while "0"
    // stores 0 but returns false.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    return AllDigits(text) && ec == std::errc() && end == text.data() + text.size() && number >= 1;
}

}  // namespace

// Copies --from, --to and --tax exactly as parsed into the choice that the session's inspect and
// export calls take. Nothing is checked or filled in here.
TExportChoice ChoiceOf(const TExportOptions& o) { return TExportChoice{o.from, o.to, o.taxMode}; }

// Resolves the path against the current folder and normalises "." and ".." as text, without
// reading the disk, so symbolic links stay as written. ExportMain compares the result with a data
// set's LocalPath as text. For example, with the current folder /home/a, "data/../x/" becomes
// "/home/a/x/" and then "/home/a/x" once the loop drops the trailing slash.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    std::string text = std::filesystem::absolute(path, ec).lexically_normal().string();
    while (text.size() > 1 && text.ends_with('/')) text.pop_back();
    // If absolute() failed, the caller gets its own text back unchanged rather than whatever was
    // computed from the failed result.
    return ec ? path : text;
}

// Builds the help from three separately translated pieces: the synopsis, the option list and the
// exit-status line, joined by blank lines. Fill puts the two button names into %1 and %2 of the
// option list after translation, so a translator only moves the markers.
std::string ExportUsage() {
    const std::string synopsis = Tr("usage: rendo-export --operator CODE [--password-file FILE]\n"
           "                    [--server HOST [--server-folder DIR]]\n"
           "                    (--list | --row N | --data PATH | --all)\n"
           "                    [--from PERIOD] [--to PERIOD] [--tax incl|excl] [--out FILE|FOLDER]\n"
           "                    [--jobs N] [--place N|all] [--report FILE.html]\n"
           "                    [--check [--change-factor N] | --preview [--format text|csv|json]\n"
           "                     | --clear-state | --rebuild [--yes]]\n"
           "       rendo-export --verify FILE [--against OLDFILE] [--format text|csv|json]\n"
           "       rendo-export --operator CODE --server HOST (--places\n"
           "                    | --name-place N --place-name NAME [--place-folder DIR]\n"
           "                    | --remove-place N)\n");
    // The details' own command keeps the wizard's name in every language.
    const std::string options = Fill(Tr("Writes the intermediate file of the itemisation statements (UG13) for company data sets of\n"
           "the data list, as the wizard does, without a window.\n"
           "\n"
           "  --operator CODE       operator code to log on with\n"
           "  --password-file FILE  the password is the first line of FILE; without it the password\n"
           "                        comes from RENDO_PASSWORD or is asked for on the terminal\n"
           "  --server HOST         data on the database server HOST (client/server); by default the\n"
           "                        data on this computer\n"
           "  --server-folder DIR   with --server: the folder of the system database on the server;\n"
           "                        by default the one stored by the last logon through a server.\n"
           "                        Both are stored once the logon through them succeeded\n"
           "  --list                print the data list (No, code, name, fiscal year, period, folder,\n"
           "                        status); alone it stops there, with --row, --data or --all it\n"
           "                        exports afterwards\n"
           "  --row N               the data set of row N of the data list (the No of --list)\n"
           "  --data PATH           the data set in folder PATH\n"
           "  --all                 every data set of the data list that the wizard would open\n"
           "  --place N             with --server: the data list of data place N (the number of\n"
           "                        --list --place all) for --list, --row and --all; default 0, the\n"
           "                        standard place\n"
           "  --place all           with --list: the data sets of every named data place, with the\n"
           "                        place in the first column\n"
           "  --places              with --server: print the 100 data places (number, name, folder\n"
           "                        on the server) and stop\n"
           "  --name-place N        with --server: give data place N the name of --place-name, or a\n"
           "                        new one; a place that gets its first name takes --place-folder\n"
           "                        (by default the folder --places shows), which must exist on the\n"
           "                        server, and gets its data list\n"
           "  --place-name NAME     the name of --name-place, at most 20 characters\n"
           "  --place-folder DIR    with --name-place: the folder on the server of a place without a\n"
           "                        name; a named place keeps its folder\n"
           "  --remove-place N      with --server: take the name and the data list of data place N\n"
           "                        away (never the standard place 0, nor while one of its data sets\n"
           "                        is in use); the data sets' folders are left as they are\n"
           "  --from PERIOD         first period: a panel cell 0-15 (3, 7, 11 adjustment periods, the\n"
           "                        cell after the last month the closing period) or a month YYYY-MM\n"
           "                        of the fiscal year; default the month bookkeeping starts\n"
           "  --to PERIOD           last period, as --from; default the closing period of the year\n"
           "  --tax incl|excl       amounts including or excluding consumption tax; default the data\n"
           "                        set's own setting\n"
           "  --out FILE            the intermediate file; default the file last used (Romeda.ini),\n"
           "                        which is replaced without a question; with --all a folder, one\n"
           "                        file per data set named after its row number and name\n"
           "  --jobs N              with --all: N data sets at a time; by default one per processor,\n"
           "                        --jobs 1 one after the other\n"
           "  --check               write no file: check the books of the chosen data set and range\n"
           "                        (nameless accounts and sub-accounts, debits against credits in\n"
           "                        every period, the balance sheet with the profit, balances against\n"
           "                        their account's nature, accounts whose balance changed sign against\n"
           "                        the same period end last year or grew or shrank by more than the\n"
           "                        change factor); exit 0 clean, 1 warnings, 2 errors\n"
           "  --change-factor N     with --check: warn of a balance more than N times last year's or\n"
           "                        less than 1/N of it (N 2 or more; default 10)\n"
           "  --preview             write no file: print the figures the file would hold, with last\n"
           "                        year's balance at the same period end, the change and its rate\n"
           "  --format FORMAT       text (a table, the default), csv (UTF-8 with a byte order mark)\n"
           "                        or json, for --preview and --verify\n"
           "  --clear-state         write no file: mark the chosen data set free again, as the\n"
           "                        details' \"%1\" does, when a program that\n"
           "                        ended abnormally left it in use or otherwise held; for an operator\n"
           "                        with full rights or the operator holding the state\n"
           "  --rebuild             write no file: rebuild the chosen data set's company database, as\n"
           "                        the details' \"%2\" does: a backup restored into a new file that\n"
           "                        takes the database's place once validated, the old file kept\n"
           "                        beside it (rwacc_before_rebuild_TIME.fdb); refused while anyone\n"
           "                        has the data set open; asks on a terminal first\n"
           "  --yes                 with --rebuild: do not ask (without a terminal it is required)\n"
           "  --verify FILE         read an intermediate file back (declaration, Shift_JIS, element\n"
           "                        layout, counters, codes, whole-yen balances) and print its figures;\n"
           "                        exit 2 with the place of the first fault; needs no logon\n"
           "  --against OLDFILE     with --verify: print what changed from OLDFILE to FILE (header\n"
           "                        fields; accounts and sub-accounts by code: added, removed,\n"
           "                        renamed, balance changed); exit 0 the same, 1 they differ, 2 a\n"
           "                        file is faulty\n"
           "  --report FILE.html    with --all (also --all --check): one HTML page of the run: the\n"
           "                        office at a glance, a row per data set, each data set's findings,\n"
           "                        its largest changes against last year and what changed since the\n"
           "                        file it replaced\n"
           "  --help                this text\n"
           "  --version             the program's version\n"), {"データの状態をクリアする", "F7:再構築"});
    // The exit-status line is its own translation unit, so it can change without touching the long
    // option text.
    return synopsis + "\n" + options + "\n" + Tr("Exit status: 0 file written, 1 stopped with a notice, 2 failure (with --all the worst).\n");
}

// Every refusal throws on the spot, so the first bad argument is the one reported, and Run turns
// it into a usage message and exit status 2. Rules that need the whole command line wait until
// after the loop, because an option's partner may come later, as in --yes before --rebuild.
TExportOptions ParseExportOptions(const std::vector<std::string>& args) {
    TExportOptions o;
    // Records that --change-factor was written at all, so the rule after the loop can refuse it
    // outside --check even when the value given matches what o.changeFactor already holds.
    bool changeFactorGiven = false;
    // Repeating the same target is allowed and the last value wins, so --row 3 --row 5 chooses row
    // 5. Mixing --row, --data and --all throws.
    auto setTarget = [&o](TExportOptions::Target t) {
        if (o.target != TExportOptions::Target::None && o.target != t)
            throw EUsageError(Tr("--row, --data and --all choose the data set: give only one of them"));
        o.target = t;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and advances i past it. A next argument that begins with "--"
        // counts as missing, so --out --list throws "--out needs a value" instead of writing to a
        // file named --list. An empty argument is still accepted here, and each option decides
        // about it.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) throw EUsageError(Fill(Tr("%1 needs a value"), {arg}));
            return args[++i];
        };
        // The help flag, like --version, skips every later rule. An unknown argument anywhere
        // still throws during the walk, because the early return only comes after the loop.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--list") {
            o.list = true;
        } else if (arg == "--operator") {
            o.operatorCode = value();
            // An empty code fails too, since AllDigits refuses the empty text.
            if (!AllDigits(o.operatorCode)) throw EUsageError(Fill(Tr("--operator takes the operator's code in digits, not \"%1\""), {o.operatorCode}));
        } else if (arg == "--password-file") {
            o.passwordFile = value();
        } else if (arg == "--password" || arg.starts_with("--password=")) {
            throw EUsageError(Tr("the password is never an argument: use --password-file FILE, RENDO_PASSWORD or the prompt"));
        } else if (arg == "--server") {
            // An empty HOST is stored as empty, and every later rule then treats it as if --server
            // had not been given.
            o.server = value();
        } else if (arg == "--server-folder") {
            o.serverFolder = value();
            // Empty is refused because the later rule reads an empty serverFolder as "not given".
            if (o.serverFolder.empty()) throw EUsageError(Tr("--server-folder takes a folder on the server, not an empty text"));
        } else if (arg == "--row") {
            const std::string text = value();
            int row = 0;
            // The number is checked before setTarget, so --all --row 0 reports the bad row rather
            // than the clash of targets.
            if (!PositiveNumber(text, row))
                throw EUsageError(Fill(Tr("--row takes a row number of the data list (1 or more), not \"%1\""), {text}));
            setTarget(TExportOptions::Target::Row);
            o.row = row;
        } else if (arg == "--data") {
            // Kept as written. ExportMain makes it absolute only when it looks for the data set.
            o.dataPath = value();
            if (o.dataPath.empty()) throw EUsageError(Tr("--data takes the folder of a data set, not an empty text"));
            setTarget(TExportOptions::Target::Data);
        } else if (arg == "--place") {
            const std::string text = value();
            // The word "all" and a number share one option. A number clears allPlaces, so in
            // --place all --place 2 the last one wins.
            if (text == "all") {
                o.allPlaces = true;
            } else {
                const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), o.place);
                // 0 is accepted here, since it is the standard place. A value too large for
                // o.place is refused through ec.
                if (!AllDigits(text) || ec != std::errc() || end != text.data() + text.size())
                    throw EUsageError(Fill(Tr("--place takes the number of a data place (0 the standard place) or all, not \"%1\""), {text}));
                o.allPlaces = false;
            }
        } else if (arg == "--places" || arg == "--name-place" || arg == "--remove-place") {
            // --places takes no value, while --name-place and --remove-place each take a place
            // number. The same action given twice keeps the last number.
            const auto action = arg == "--places"       ? TExportOptions::PlaceAction::List
                                : arg == "--name-place" ? TExportOptions::PlaceAction::Name
                                                        : TExportOptions::PlaceAction::Remove;
            if (o.placeAction != TExportOptions::PlaceAction::None && o.placeAction != action)
                throw EUsageError(Tr("--places, --name-place and --remove-place each do one thing: give only one of them"));
            o.placeAction = action;
            if (action != TExportOptions::PlaceAction::List) {
                const std::string text = value();
                // Any number of digits that fits o.managedPlace passes, including 0. Whether the
                // place exists, or may be removed, is decided by the place manager, whose refusal
                // ExportMain reports.
                const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), o.managedPlace);
                if (!AllDigits(text) || ec != std::errc() || end != text.data() + text.size())
                    throw EUsageError(Fill(Tr("%1 takes the number of a data place (see --places), not \"%2\""), {arg, text}));
            }
        } else if (arg == "--place-name") {
            o.placeName = value();
            // A name made only of spaces or tabs counts as empty. Its length is not checked here.
            if (o.placeName.find_first_not_of(" \t") == std::string::npos)
                throw EUsageError(Tr("--place-name takes a name, not an empty text"));
        } else if (arg == "--place-folder") {
            o.placeFolder = value();
            if (o.placeFolder.empty()) throw EUsageError(Tr("--place-folder takes a folder on the server, not an empty text"));
        } else if (arg == "--all") {
            setTarget(TExportOptions::Target::All);
        } else if (arg == "--from") {
            // --from and --to are stored as text without any check; what they mean depends on the
            // data set's fiscal year.
            o.from = value();
        } else if (arg == "--to") {
            o.to = value();
        } else if (arg == "--tax") {
            const std::string text = value();
            if (text == "incl")
                o.taxMode = TTaxMode::Including;
            else if (text == "excl")
                o.taxMode = TTaxMode::Excluding;
            else
                throw EUsageError(Fill(Tr("--tax is incl or excl, not \"%1\""), {text}));
        } else if (arg == "--out") {
            // Not checked here. An empty --out "" behaves as no --out, so a single-set export
            // falls back to the remembered file.
            o.out = value();
        } else if (arg == "--jobs") {
            const std::string text = value();
            int jobs = 0;
            // 0 is refused, which leaves o.jobs at 0 as the sign that --jobs was not given. The
            // rule after the loop relies on that.
            if (!PositiveNumber(text, jobs))
                throw EUsageError(Fill(Tr("--jobs takes how many data sets to export at a time (1 or more), not \"%1\""), {text}));
            o.jobs = jobs;
        } else if (arg == "--check" || arg == "--preview" || arg == "--clear-state" || arg == "--rebuild") {
            const auto mode = arg == "--check"         ? TExportOptions::Mode::Check
                              : arg == "--preview"     ? TExportOptions::Mode::Preview
                              : arg == "--clear-state" ? TExportOptions::Mode::ClearState
                                                       : TExportOptions::Mode::Rebuild;
            // Export is the mode when no mode flag is given. The same flag twice is allowed, and
            // two different flags throw.
            if (o.mode != TExportOptions::Mode::Export && o.mode != mode)
                throw EUsageError(Tr(kOneMode));
            o.mode = mode;
        } else if (arg == "--yes") {
            o.yes = true;
        } else if (arg == "--verify") {
            // Refuses --verify after any other mode and after a first --verify. The branch above
            // refuses every mode flag after --verify, so the five modes exclude each other.
            if (o.mode != TExportOptions::Mode::Export) throw EUsageError(Tr(kOneMode));
            o.mode = TExportOptions::Mode::Verify;
            o.verifyFile = value();
        } else if (arg == "--against") {
            o.againstFile = value();
        } else if (arg == "--report") {
            o.reportFile = value();
            if (o.reportFile.empty()) throw EUsageError(Tr("--report takes the file of the page, not an empty text"));
        } else if (arg == "--change-factor") {
            const std::string text = value();
            int factor = 0;
            // 1 passes PositiveNumber but is refused here.
            if (!PositiveNumber(text, factor) || factor < 2)
                throw EUsageError(Fill(Tr("--change-factor takes a whole number of 2 or more, not \"%1\""), {text}));
            o.changeFactor = factor;
            changeFactorGiven = true;
        } else if (arg == "--format") {
            const std::string text = value();
            if (text == "text")
                o.format = TFiguresFormat::Text;
            else if (text == "csv")
                o.format = TFiguresFormat::Csv;
            else if (text == "json")
                o.format = TFiguresFormat::Json;
            else
                throw EUsageError(Fill(Tr("--format is text, csv or json, not \"%1\""), {text}));
        } else {
            // Also catches a bare word with no leading "--". A value taken by value() never
            // reaches this branch.
            throw EUsageError(Fill(Tr("unknown argument \"%1\""), {arg}));
        }
    }
    // Help and version return before the rules below, so rendo-export --help needs no --operator.
    if (o.help || o.version) return o;
    if (!o.againstFile.empty() && o.mode != TExportOptions::Mode::Verify)
        throw EUsageError(Tr("--against is for --verify: it compares two files"));
    // --verify only reads files, so it returns before the rule that requires --operator.
    if (o.mode == TExportOptions::Mode::Verify) {
        if (o.target != TExportOptions::Target::None || o.list || !o.out.empty() || !o.reportFile.empty())
            throw EUsageError(Tr("--verify reads a file: it takes no data set, --list or --out"));
        return o;
    }
    // Every remaining run logs on, so the code is required from here on.
    if (o.operatorCode.empty()) throw EUsageError(Tr("--operator CODE is required"));
    if ((!o.placeName.empty() || !o.placeFolder.empty()) && o.placeAction != TExportOptions::PlaceAction::Name)
        throw EUsageError(Tr("--place-name and --place-folder are for --name-place"));
    // The place actions need a server, refuse every option of the data-set path, and need a name
    // for --name-place. o.taxMode is tested as set or not set, whatever its value.
    if (o.placeAction != TExportOptions::PlaceAction::None) {
        if (o.server.empty())
            throw EUsageError(Tr("the data places are those of a database server: give --server HOST"));
        if (o.list || o.target != TExportOptions::Target::None || o.mode != TExportOptions::Mode::Export || !o.out.empty() ||
            o.place != 0 || o.allPlaces || o.jobs != 0 || changeFactorGiven || !o.from.empty() || !o.to.empty() || o.taxMode)
            throw EUsageError(Tr("--places, --name-place and --remove-place work on the data places alone: they take no "
                                 "data set, period or file"));
        if (o.placeAction == TExportOptions::PlaceAction::Name && o.placeName.empty())
            throw EUsageError(Tr("--name-place needs the name: --place-name NAME"));
        return o;
    }
    // The remaining rules concern the data-set path only.
    if (changeFactorGiven && o.mode != TExportOptions::Mode::Check)
        throw EUsageError(Tr("--change-factor is for --check: it says when a change against last year is worth a look"));
    if (!o.reportFile.empty() && o.target != TExportOptions::Target::All)
        throw EUsageError(Tr("--report is for --all: the page is of a run over the data list"));
    // --all --check writes no file; its --out names the folder whose earlier files it compares with.
    const bool checkAll = o.mode == TExportOptions::Mode::Check && o.target == TExportOptions::Target::All;
    // Verify has already returned, so the last choice in the label is clear-state. For example,
    // --preview --all throws naming --preview, while --check --all --out DIR passes because
    // checkAll is true.
    if (o.mode != TExportOptions::Mode::Export && !checkAll && (o.target == TExportOptions::Target::All || !o.out.empty()))
        throw EUsageError(Fill(Tr("%1 writes no file: it takes one data set (--row or --data) and no --out"),
                               {o.mode == TExportOptions::Mode::Check     ? "--check"
                                : o.mode == TExportOptions::Mode::Preview ? "--preview"
                                : o.mode == TExportOptions::Mode::Rebuild ? "--rebuild"
                                                                          : "--clear-state"}));
    if (o.yes && o.mode != TExportOptions::Mode::Rebuild)
        throw EUsageError(Tr("--yes is for --rebuild: nothing else asks"));
    // --list alone is a complete run, and ExportMain stops after printing when no target is given.
    if (!o.list && o.target == TExportOptions::Target::None)
        throw EUsageError(Tr("choose the data set with --row N, --data PATH or --all (--list shows the data list)"));
    // --all writes one file per data set, so it needs a folder, except --all --check, which writes
    // none.
    if (o.target == TExportOptions::Target::All && o.out.empty() && !checkAll)
        throw EUsageError(Tr("--all needs --out FOLDER for its files"));
    if (!o.serverFolder.empty() && o.server.empty())
        throw EUsageError(Tr("--server-folder is the folder on the database server of --server HOST: give both"));
    // Place 0 is the default, so --place 0 on this computer passes the check as if --place had not
    // been written.
    if ((o.allPlaces || o.place != 0) && o.server.empty())
        throw EUsageError(
            Tr("--place is for data on a database server (--server): on this computer there is only the standard data place"));
    // --place all is only a listing across places: it needs --list and refuses --row, --data and
    // --all.
    if (o.allPlaces && (!o.list || o.target != TExportOptions::Target::None))
        throw EUsageError(Tr("--place all is for --list: a data set is chosen in one data place (--place N)"));
    // o.jobs is still 0 unless --jobs was given, so this refuses it only when it was actually
    // written.
    if (o.jobs != 0 && o.target != TExportOptions::Target::All)
        throw EUsageError(Tr("--jobs is for --all: one data set is exported by one job"));
    return o;
}

}  // namespace rendo
