// rendo-sampledata: creates a sample installation of the accounting product with stand-in
// databases, for trying the programs out and for tests and benchmarks.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "ConsoleText.h"
#include "DbErrorReport.h"
#include "FbError.h"
#include "RendoVersion.h"
#include "SampleInstallation.h"
#include "Translation.h"

namespace {

using rendo::Fill;
using rendo::Tr;

// The text is kept untranslated here, and every place that prints it passes it through Tr.
const char* const kUsage = rendo::TrNoop(
    "usage: rendo-sampledata --root DIR [--seed N] [--size small|large | --batch COUNT]\n"
    "                        [--password-file FILE] [--restricted-password-file FILE]\n"
    "       rendo-sampledata --help | --version\n"
    "Creates a sample installation in DIR (which must not exist or be empty). Source DIR/env.sh\n"
    "to point the programs at it; the full-rights operator's code is in RENDO_OPERATOR and the\n"
    "password in DIR/operator-password. Passwords not given by a file are generated.\n"
    "--batch COUNT makes COUNT small corporations instead of the usual data sets, for timing a run\n"
    "over many data sets (bench/batch-bench uses 100).\n");

// Gives the folder of the running executable, found through the Linux /proc link, or an empty
// string when the link cannot be read. The language setup looks in this folder.
std::string ProgramDir()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

// Only the first line counts. One trailing \r is dropped, so a file saved with CRLF line ends
// gives the same password. An unreadable file or an empty first line gives false.
bool ReadPasswordFile(const std::string& path, std::string& password)
{
    std::ifstream in(path);
    if (!in || !std::getline(in, password))
        return false;
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return !password.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    rendo::TSampleInstallationOptions options;
    options.programDir = ProgramDir();
    rendo::UseUserLanguage(options.programDir);
    rendo::UseConsoleCharset();
    // Options are taken in order. A repeated option overrides the earlier one, and the first bad,
    // --help or --version argument ends the run before the rest are looked at.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as this option's value and moves i past it, so the value is
        // never read as an option. When the option comes last, it prints the usage and exits with
        // status 2.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::cerr << "rendo-sampledata: " << Fill(Tr("%1 needs a value"), {arg}) << "\n" << Tr(kUsage);
                std::exit(2);
            }
            out = argv[++i];
        };
        std::string text;
        if (arg == "--root") {
            value(options.root);
        } else if (arg == "--seed") {
            value(text);
            char* end = nullptr;
            options.seed = std::strtoull(text.c_str(), &end, 10);
            // The leading-minus check is needed because strtoull accepts a sign and wraps a
            // negative number, so "-1" would become the largest seed. Trailing text such as "12x"
            // leaves end on 'x' and is refused.
            if (text.empty() || *end != '\0' || text[0] == '-') {
                std::cerr << "rendo-sampledata: " << Fill(Tr("--seed takes a whole number, not \"%1\""), {text}) << "\n";
                return 2;
            }
        } else if (arg == "--size") {
            value(text);
            if (text != "small" && text != "large") {
                std::cerr << "rendo-sampledata: " << Fill(Tr("--size is small or large, not \"%1\""), {text}) << "\n";
                return 2;
            }
            options.large = text == "large";
        } else if (arg == "--batch") {
            value(text);
            char* end = nullptr;
            const unsigned long count = std::strtoul(text.c_str(), &end, 10);
            // Same checks as --seed, plus a range: "0" and "10000" are refused, while "100" makes
            // 100 corporations.
            if (text.empty() || *end != '\0' || text[0] == '-' || count < 1 || count > 9999) {
                std::cerr << "rendo-sampledata: "
                          << Fill(Tr("--batch takes how many data sets to make (1 to 9999), not \"%1\""), {text}) << "\n";
                return 2;
            }
            options.batch = static_cast<int>(count);
        } else if (arg == "--password-file" || arg == "--restricted-password-file") {
            value(text);
            // Both options share one reader and differ only in which password they fill.
            std::string& password = arg == "--password-file" ? options.operatorPassword : options.restrictedPassword;
            if (!ReadPasswordFile(text, password)) {
                std::cerr << "rendo-sampledata: " << Fill(Tr("no password in the first line of %1"), {text}) << "\n";
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            std::cout << Tr(kUsage);
            return 0;
        } else if (arg == "--version") {
            std::cout << "rendo-sampledata " << rendo::kRendoVersion << '\n';
            return 0;
        } else {
            std::cerr << "rendo-sampledata: " << Fill(Tr("unknown option \"%1\""), {arg}) << "\n" << Tr(kUsage);
            return 2;
        }
    }
    // The root is the only required option; missing it prints just the usage.
    if (options.root.empty()) {
        std::cerr << Tr(kUsage);
        return 2;
    }
    // Only --size large is refused with --batch, so --size small passes.
    if (options.batch > 0 && options.large) {
        std::cerr << "rendo-sampledata: " << Tr("--batch makes its own data sets: give it without --size large") << "\n";
        return 2;
    }
    // Progress and the summary go to stderr, which leaves stdout holding only the env file path
    // for a script to capture.
    options.progress = [](const std::string& line) { std::cerr << line << '\n'; };

    // The steady clock keeps wall-clock changes out of the figure, and 12.345 seconds prints as
    // "12.3".
    const auto started = std::chrono::steady_clock::now();
    try {
        const rendo::TSampleInstallationResult result = rendo::CreateSampleInstallation(options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        char secondsText[32];
        std::snprintf(secondsText, sizeof secondsText, "%.1f", seconds);
        std::cerr << Fill(Tr("%1 data sets, %2 journal lines in %3 s"),
                          {std::to_string(result.dataSets), std::to_string(result.journalLines), secondsText})
                  << '\n';
        std::cout << result.envFile << '\n';
    } catch (const rendo::EFbError& e) {
        // The engine's own words for a lock folder of another group say nothing of what to do.
        if (std::string notice = rendo::LockFolderNotice(e); !notice.empty()) {
            // The notice uses \r line breaks, which are turned into \n for the terminal.
            std::replace(notice.begin(), notice.end(), '\r', '\n');
            std::cerr << "rendo-sampledata: " << notice << '\n';
            return 1;
        }
        // Any other database error shows the engine's code, SQLCODE and message. Every failure
        // here exits with 1, leaving 2 for usage errors.
        std::cerr << "rendo-sampledata: "
                  << Fill(Tr("database error %1 (SQLCODE %2): %3"),
                          {std::to_string(e.ErrorCode()), std::to_string(e.SQLCode()), e.what()})
                  << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
