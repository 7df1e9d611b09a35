#include "CheckReport.h"

#include "FiguresText.h"
#include "Translation.h"

namespace rendo {

std::string CheckReport(const TBooksCheck& check) {
    std::string out;
    size_t errors = 0;
    for (const TBooksFinding& f : check.findings) {
        const bool error = f.level == TBooksFinding::Level::Error;
        errors += error ? 1 : 0;
        // Names come from the books as they are: nothing of them may drive the terminal.
        out += Fill(error ? Tr("error: %1") : Tr("warning: %1"), {ShownInTerminal(f.text)}) + "\n";
    }
    return out + Fill(Tr("%1 errors, %2 warnings"),
                      {std::to_string(errors), std::to_string(check.findings.size() - errors)}) + "\n";
}

}  // namespace rendo
