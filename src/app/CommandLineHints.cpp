/*
 * Turns phrases found in the wizard's Japanese messages into command-line advice. Each table entry
 * whose phrase occurs in a message yields one translated hint line, and the lines are ordered by
 * where their phrases appear. The console message box prints those hints to standard error after
 * it shows a message.
 */
#include "CommandLineHints.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "Translation.h"

namespace rendo {
namespace {

struct THint {
    const char* asked;  // the words of the wizard's message that ask for it
    const char* instead;
};

// In the order the wizard's messages give them.
constexpr THint kHints[] = {
    {"情報ボタンを押してデータの状態をクリア",
     TrNoop("the details' button is --clear-state with the same --row or --data; it clears the state once no "
            "program has the data set open any more")},
    {"[サーバー設定]ボタン",
     TrNoop("the server settings are --server HOST (as the host name or host/port) and --server-folder DIR, the "
            "folder of the system database on the server; a logon through them that succeeds stores both in the "
            "section SERVER of the client settings file rwzaimu.ini, for the next runs")},
    {"ファイヤーウォール",
     TrNoop("on this computer, check that a firewall lets rendo-export reach the server's port (3050, or the one "
            "after the host name as HOST/PORT), for instance with: nc -z HOST PORT")},
    {"[OK]ボタン",
     TrNoop("there is nothing to press on the command line: rendo-export ends by itself; run it again once the "
            "cause above is mended")},
};

}  // namespace

std::string CommandLineHints(const std::string& text) {
    std::vector<std::pair<size_t, const THint*>> found;
    for (const THint& hint : kHints)
        if (const size_t at = text.find(hint.asked); at != std::string::npos) found.emplace_back(at, &hint);
    // Sorting the pairs by position puts the hints in text order. Each phrase counts once, however
    // often it occurs, since find only reports its first place.
    std::sort(found.begin(), found.end());
    std::string hints;
    for (const auto& [at, hint] : found) hints += "rendo-export: " + Fill(Tr("hint: %1"), {Tr(hint->instead)}) + "\n";
    return hints;
}

MsgButton TCommandLineBoxes::Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons,
                                  const std::string& caption) {
    const MsgButton answer = ConsoleMessageBoxes::Show(kind, text, buttons, caption);
    // Hints are written only after the base box has shown the message and returned its answer. The
    // flush keeps them next to the message rather than behind later output.
    std::cerr << CommandLineHints(text) << std::flush;
    return answer;
}

}  // namespace rendo
