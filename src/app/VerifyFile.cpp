#include "VerifyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "FileDifference.h"
#include "IntermediateFileCheck.h"
#include "Translation.h"

namespace rendo {
namespace {

//! The file read back, or none when it cannot be read or is faulty (said on `err`).
std::optional<TFileVerdict> ReadBack(const std::string& path, std::ostream& err) {
    // Without O_NONBLOCK opening a FIFO waits for a writer, for ever if none comes.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        if (fd >= 0) close(fd);
        err << "rendo-export: " << Fill(Tr("cannot read %1"), {path}) << "\n";
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        close(fd);
        err << "rendo-export: " << Fill(Tr("cannot read %1: not a regular file"), {path}) << "\n";
        return std::nullopt;
    }
    TFileVerdict verdict = VerifyIntermediateFile(fd);
    close(fd);
    if (!verdict.readError.empty()) {
        err << "rendo-export: " << Fill(Tr("cannot read %1: %2"), {path, verdict.readError}) << "\n";
        return std::nullopt;
    }
    if (!verdict.ok) {
        err << "rendo-export: " << path << ": " << verdict.fault << "\n";
        return std::nullopt;
    }
    return verdict;
}

}  // namespace

int VerifyFile(const std::string& path, TFiguresFormat format, std::ostream& out, std::ostream& err) {
    const std::optional<TFileVerdict> verdict = ReadBack(path, err);
    if (!verdict) return 2;
    out << FormatFigures(verdict->figures, format);
    err << "rendo-export: " << path << ": "
        << Fill(Tr("%1 accounts of %2, the file holds"),
                {std::to_string(verdict->figures.size()), ShownInTerminal(verdict->clientName)})
        << "\n";
    return 0;
}

int VerifyAgainst(const std::string& path, const std::string& oldPath, TFiguresFormat format, std::ostream& out,
                  std::ostream& err) {
    // Both are read, so that one run names every faulty file.
    const std::optional<TFileVerdict> now = ReadBack(path, err);
    const std::optional<TFileVerdict> before = ReadBack(oldPath, err);
    if (!now || !before) return 2;
    const TFileDifference difference = CompareFiles(*before, *now);
    out << FormatDifference(difference, format);
    return difference.Same() ? 0 : 1;
}

}  // namespace rendo
