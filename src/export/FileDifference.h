#pragma once
#include <optional>
#include <string>
#include <vector>

#include "FiguresText.h"
#include "IntermediateFileCheck.h"

namespace rendo {

//! One account or sub-account that differs between two intermediate files.
struct TEntryDifference {
    enum class Kind { Added, Removed, Changed } kind = Kind::Changed;
    std::string account;  // the account's code
    std::string sub;      // the sub-account's code; empty for the account itself
    std::string oldName, newName;            // empty where the entry is not in that file
    std::optional<Money> oldBalance, newBalance;  // none where the entry is not in that file
    bool Renamed() const { return kind == Kind::Changed && oldName != newName; }
    bool BalanceChanged() const { return kind == Kind::Changed && oldBalance != newBalance; }
    //! The new balance less the old; an entry missing from a file counts as nothing there.
    Money Difference() const;
    //! The name to show: the new file's, else the old one's.
    const std::string& Name() const { return newName.empty() ? oldName : newName; }
};

//! A field of SYSTEM or BASIC that differs: its element name and both values.
struct THeaderDifference {
    std::string field;
    std::string oldValue, newValue;
};

//! What changed from one intermediate file to the next.
struct TFileDifference {
    std::vector<THeaderDifference> header;
    //! In the new file's order; what the old file alone held follows, in its order.
    std::vector<TEntryDifference> entries;
    bool Same() const { return header.empty() && entries.empty(); }
};

//! The difference of two files that read back sound. Accounts are matched by code, sub-accounts by
//! their account's and their own code (a code that appears twice is matched with its like in turn).
TFileDifference CompareFiles(const TFileVerdict& oldFile, const TFileVerdict& newFile);

//! The same for figures alone (no header), as a report sets what an export would write beside the
//! file written before. Balances are compared as the file writes them: whole yen.
TFileDifference CompareFigures(const std::vector<TAccountFigure>& oldFigures,
                               const std::vector<TAccountFigure>& newFigures);

//! The difference as people read it: a table in the user's language with a last line saying how
//! many entries changed (or that the files hold the same); CSV in UTF-8 with a byte order mark, one
//! line a header field or entry; or JSON. Balances in whole yen; texts as ShownInTerminal shows them
//! in the table.
std::string FormatDifference(const TFileDifference& difference, TFiguresFormat format);

}  // namespace rendo
