#include "CheckReport.h"

#include "FiguresText.h"
#include "Translation.h"

namespace rendo {

std::string CheckReport(const TBooksCheck& check) {
    std::string out;
    size_t errors = 0;
    // The findings have one Japanese rendering of their own; the catalogue does not repeat it.
    const bool japanese = UserLanguage() == "ja";
    for (const TBooksFinding& f : check.findings) {
        const bool error = f.level == TBooksFinding::Level::Error;
        errors += error ? 1 : 0;
        // Names come from the books as they are: nothing of them may drive the terminal (the
        // Japanese rendering shows them safely itself).
        const std::string text = japanese ? FindingTextJa(f) : ShownInTerminal(FindingText(f));
        out += Fill(error ? Tr("error: %1") : Tr("warning: %1"), {text}) + "\n";
    }
    return out + Fill(Tr("%1 errors, %2 warnings"),
                      {std::to_string(errors), std::to_string(check.findings.size() - errors)}) + "\n";
}

}  // namespace rendo
