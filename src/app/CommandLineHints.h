#pragma once
#include <string>
#include <vector>

#include "MessageBox.h"

namespace rendo {

//! What a person at a command line does instead of what the wizard's messages in `text` ask of
//! them (press [OK] or the server settings button, look at the Windows firewall, clear the state
//! with the details' button): a "rendo-export: hint:" line for each, in the order of the
//! messages, or nothing. The messages themselves keep the wizard's words.
std::string CommandLineHints(const std::string& text);

//! The console's message boxes, each followed by its command-line hints.
class TCommandLineBoxes : public ConsoleMessageBoxes {
public:
    MsgButton Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons,
                   const std::string& caption = {}) override;
};

}  // namespace rendo
