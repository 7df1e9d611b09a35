/*
 * Builds the parameter text for the data selection screen, runs the loop that lets the user choose
 * a data set and opens it, and lists an opened data set's basic information for the grid.
 * OpenDataSelection calls openOnce for each choice. Whenever a choice is cancelled after the first
 * pass or fails to open, it puts ctx.Connection.SelectedDataPath and ctx.Selected.DataPlaceRec
 * back to their values from before.
 */
#include "DataSelectionStep.h"

#include "ConnectionSettings.h"
#include "DateFormat.h"
#include "FrameHooks.h"
#include "SelectedData.h"

namespace rendo {
namespace {

// Only spaces and tabs count as blank; an empty string is blank too.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

std::string DataSelectionParams(int dataSelectionKind, const std::string& generationNumberText) {
    // Only kinds 1 and 2 add DataType and CodeType; any other kind sends only the base fields.
    // Fields are separated by "\r".
    if (dataSelectionKind == 1 || dataSelectionKind == 2)
        return "SyoriType=3\rJyokenSet=1\rDataType=" + std::string(dataSelectionKind == 1 ? "-13" : "2") +
               "\rCodeType=0\rDataVerMajor=" + generationNumberText;
    return "SyoriType=3\rJyokenSet=1\rDataVerMajor=" + generationNumberText;
}

int OpenDataSelection(TSessionContext& ctx, const std::string& params, bool showDialog, const std::function<TOpenResult()>& openOnce) {
    TConnectionSettings& cs = ctx.Connection;
    TSelectedData& selected = ctx.Selected;
    // The screen is forced when no path is selected yet; every pass after the first shows it too.
    bool show = showDialog || Blank(cs.SelectedDataPath);
    selected.DataVersionText.clear();
    selected.PreviousDataPath = cs.SelectedDataPath;
    // The previous data folder is found in the data list of its own data place.
    const int32_t previousPlace = selected.DataPlaceRec;
    int result = 0;
    for (bool first = true;; first = false, show = true) {
        int r = 1;
        // Without a StartProcess hook, r is -1 and is handled like a cancelled screen.
        if (show) r = ctx.Frame.StartProcess ? ctx.Frame.StartProcess(kDataSelectionScreen, 1, params) : -1;
        if (r == 1) {
            result = 1;
        } else {
            result = 0;
            // On the first pass, a cancel keeps the current path, so a non-blank path is still
            // opened even though result is 0.
            if (!first) {
                cs.SelectedDataPath = selected.PreviousDataPath;
                selected.DataPlaceRec = previousPlace;
            }
        }
        // A blank path ends the loop with the result of the screen.
        if (Blank(cs.SelectedDataPath)) break;
        const TOpenResult opened = openOnce();
        if (opened == TOpenResult::Opened) break;
        if (opened == TOpenResult::Cancelled) {
            result = 0;
            break;
        }
        // Any other result, such as ChooseAgain, restores the earlier path and place and shows the
        // screen again.
        cs.SelectedDataPath = selected.PreviousDataPath;
        selected.DataPlaceRec = previousPlace;
    }
    return result;
}

std::vector<std::pair<std::string, std::string>> DataGridLines(const TACCINF& info) {
    std::vector<std::pair<std::string, std::string>> lines;
    // The code type name follows the data type name after "／" only when it is set.
    lines.emplace_back("データ区分", info.CodeTypeName.empty() ? info.DataTypeName : info.DataTypeName + "／" + info.CodeTypeName);
    // SHOUGOU gets a label for DATATYPE 1 and another for 2; for any other value the line is left
    // out.
    if (info.DATATYPE == 1) lines.emplace_back("会社名", info.SHOUGOU);
    if (info.DATATYPE == 2) lines.emplace_back("データ名", info.SHOUGOU);
    lines.emplace_back("会計年度", std::to_string(info.NENDO) + "期");
    lines.emplace_back("会計期間", FormatPeriodText(info.KISHU, info.KIMATU));
    return lines;
}

}  // namespace rendo
