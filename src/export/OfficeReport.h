#pragma once
#include <optional>
#include <string>
#include <vector>

#include "BooksCheck.h"
#include "ExportFigures.h"
#include "FileDifference.h"

namespace rendo {

//! An account whose balance moved against the same period end last year.
struct TYearChange {
    std::string code, name;
    Money now, before;
    Money Change() const { return now - before; }
};

//! The accounts of `figures` that moved most against `prior`, the largest first, at most `count`;
//! an account that was not in last year's books counts as nothing there. None without a previous year.
std::vector<TYearChange> LargestChanges(const std::vector<TAccountFigure>& figures, const TPriorYear& prior,
                                        size_t count = 10);

//! One data set of a run, as the report shows it.
struct TReportDataSet {
    std::string no, code, name, fiscalYear;
    enum class State { Written, Checked, Failed, Stopped, NotOpened, Skipped, NotStarted } state = State::NotStarted;
    std::string file;  // the file written, absolute
    std::string said;  // what the run said about it (why no file), "\r" or "\n" between lines
    bool inspected = false;
    std::vector<TBooksFinding> findings;
    bool priorOnRecord = false;
    std::vector<TYearChange> largest;  // LargestChanges
    //! The file at the data set's target before the run: its fault when it did not read back sound,
    //! or what changed since it.
    bool hadEarlierFile = false;
    std::string earlierFault;
    std::optional<TFileDifference> sinceEarlier;
    int Errors() const;
    int Warnings() const;
};

//! The run as a whole.
struct TOfficeReport {
    bool checkOnly = false;  // --check: no file written
    std::string folder;      // where the files go; empty when none
    std::string startedAt;   // local time, "yyyy-mm-dd hh:mm"
    double seconds = 0;
    std::vector<TReportDataSet> sets;
};

//! The report as one HTML page that needs nothing else: styles in the page, charts as inline SVG,
//! no script, laid out for A4 when printed; its own texts in the user's language, findings as the
//! review window words them (in Japanese under a Japanese locale), amounts grouped with negatives
//! after a triangle in red. Every text from the books or the file system is shown as text.
//! Links to the files are relative to `reportFolder`.
std::string OfficeReportHtml(const TOfficeReport& report, const std::string& reportFolder);

//! `text` as HTML text or attribute value: markup characters as references, and control
//! characters, direction overrides and bytes that are not UTF-8 as visible escapes.
std::string HtmlText(const std::string& text);

}  // namespace rendo
