#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BooksCheck.h"
#include "ExportChoice.h"
#include "FiguresText.h"
#include "TaxMode.h"

namespace rendo {

//! A command line that cannot be run; what() says why.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

//! What rendo-export was asked to do. The password is never an option.
struct TExportOptions {
    bool help = false;
    bool version = false;
    bool list = false;
    std::string operatorCode;  // digits as typed
    std::string passwordFile;
    std::string server;  // empty: data on this computer
    std::string serverFolder;  // with server: the system database's folder on it; empty: the one stored
    enum class Target { None, Row, Data, All } target = Target::None;
    int row = 0;
    std::string dataPath;
    std::string from, to;  // panel cell "0".."15" or month "YYYY-MM"; empty: the data set's own range
    std::optional<TTaxMode> taxMode;  // none: the data set's default
    std::string out;  // file, or folder with --all; empty: the file remembered in the target settings
    int jobs = 0;  // data sets exported at a time with --all; 0: one per processor
    //! What to do with the chosen data set: write its file, check its books, show its figures,
    //! clear a state left by a program that ended abnormally, rebuild its company database; or read
    //! back a file (no logon).
    enum class Mode { Export, Check, Preview, ClearState, Rebuild, Verify } mode = Mode::Export;
    bool yes = false;  // --rebuild without asking
    TFiguresFormat format = TFiguresFormat::Text;  // of --preview and --verify
    int changeFactor = kDefaultChangeFactor;       // of --check: growth or shrinkage against last year that it names
    std::string verifyFile;
    std::string againstFile;  // --verify against this earlier file
    std::string reportFile;   // the page of an --all run; empty: none
    int place = 0;           // data place (its REC) of --list, --row and --all; 0 the standard place
    bool allPlaces = false;  // --list --place all: the data sets of every named data place
    //! The data place manager's work instead of an export: list the places, name one, remove one.
    enum class PlaceAction { None, List, Name, Remove } placeAction = PlaceAction::None;
    int managedPlace = 0;     // the place --name-place or --remove-place works on
    std::string placeName;    // of --name-place
    std::string placeFolder;  // of --name-place; empty: the place's stored folder
};

//! Reads the options (without the program name). Throws EUsageError.
TExportOptions ParseExportOptions(const std::vector<std::string>& args);

//! The range and tax mode the options choose.
TExportChoice ChoiceOf(const TExportOptions& o);

//! `path` made absolute and normal, without a slash at its end (as it is when that fails).
std::string AbsolutePath(const std::string& path);

//! The text of --help.
std::string ExportUsage();

}  // namespace rendo
