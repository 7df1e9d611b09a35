#include "VerifyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "IntermediateFileCheck.h"
#include "Translation.h"

namespace rendo {

int VerifyFile(const std::string& path, TFiguresFormat format, std::ostream& out, std::ostream& err) {
    // Without O_NONBLOCK opening a FIFO waits for a writer, for ever if none comes.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        if (fd >= 0) close(fd);
        err << "rendo-export: " << Fill(Tr("cannot read %1"), {path}) << "\n";
        return 2;
    }
    if (!S_ISREG(status.st_mode)) {
        close(fd);
        err << "rendo-export: " << Fill(Tr("cannot read %1: not a regular file"), {path}) << "\n";
        return 2;
    }
    const TFileVerdict verdict = VerifyIntermediateFile(fd);
    close(fd);
    if (!verdict.readError.empty()) {
        err << "rendo-export: " << Fill(Tr("cannot read %1: %2"), {path, verdict.readError}) << "\n";
        return 2;
    }
    if (!verdict.ok) {
        err << "rendo-export: " << path << ": " << verdict.fault << "\n";
        return 2;
    }
    out << FormatFigures(verdict.figures, format);
    err << "rendo-export: " << path << ": "
        << Fill(Tr("%1 accounts of %2, the file holds"),
                {std::to_string(verdict.figures.size()), ShownInTerminal(verdict.clientName)})
        << "\n";
    return 0;
}

}  // namespace rendo
