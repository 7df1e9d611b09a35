#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace rendo {

struct TSampleInstallationOptions {
    std::string root;          // DIR: everything is created below it
    uint64_t seed = 1;
    bool large = false;
    int batch = 0;             // more than 0: this many small corporations instead of the usual data sets
    std::string operatorPassword;    // full-rights operator; generated when empty
    std::string restrictedPassword;  // restricted operator; generated when empty
    std::string programDir;          // where AppInfo.ini and rendo.ini of the programs are (may be empty)
    std::function<void(const std::string&)> progress;  // one line per step (never a secret)
};

//! What was made, for the caller's summary.
struct TSampleInstallationResult {
    std::string envFile;       // DIR/env.sh
    std::string systemDatabase;
    int dataSets = 0;
    int64_t journalLines = 0;
};

//! The operator codes of a sample installation, as the operator types them at logon.
inline constexpr int32_t kSampleFullOperator = 11;
inline constexpr int32_t kSampleRestrictedOperator = 12;

//! The second named data place of a sample installation (not made with a batch), whose data list
//! holds copies of the first corporation and the first medical corporation.
inline constexpr int32_t kSampleSecondPlace = 1;
inline constexpr const char* kSampleSecondPlaceName = "第二事務所";

//! The seed of the journal of the data set in data-list row `rec` of an installation made with `seed`.
uint64_t SampleJournalSeed(uint64_t seed, int32_t rec);

//! Creates a whole sample installation in `options.root`, which must not exist or be empty:
//! the environment overrides (registry file, application-data, documents, runtime and temporary
//! folders), the working folders with the client settings file and "Romeda.ini", the system
//! database with its group, two operators and the data list, every sample company data set in
//! its data-list folder with its "rwacc.ini", DIR/env.sh, and the full-rights operator's password
//! in DIR/operator-password (mode 0600; the restricted one's in DIR/restricted-operator-password).
//! Throws std::runtime_error (or EFbError) with a message that names what failed.
TSampleInstallationResult CreateSampleInstallation(const TSampleInstallationOptions& options);

}  // namespace rendo
