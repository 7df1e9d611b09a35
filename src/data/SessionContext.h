#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ConnectionSettings.h"
#include "FrameHooks.h"
#include "MessageBox.h"
#include "SelectedData.h"
#include "SharedSettings.h"

namespace rendo {

class TDM;

//! What the logon keeps besides OperatorCode and OperatorName of the connection settings and the
//! job level of the data module.
struct TLogonInfo {
    int32_t LoginCode = 0;
    int32_t Jimusho = 0;  // 1: an office operator
    int32_t Okiniiri = 0;
    int32_t MyNumberAdm = 0;
    std::string ServerTempDir;  // the server's temporary folder; empty in stand-alone mode
};

//! Everything one session works with: how it reaches the databases and who is logged on, the chosen
//! data set, the shared frame's settings and slots, its data module and where its messages go. The
//! session that owns it passes it by reference to whatever needs it, so two sessions side by side
//! (a batch's jobs) share nothing.
class TSessionContext {
public:
    //! `reporter` shows the session's messages; none: the process's message boxes.
    explicit TSessionContext(IMessageBoxes* reporter = nullptr) : reporter_(reporter) {}
    TSessionContext(const TSessionContext&) = delete;
    TSessionContext& operator=(const TSessionContext&) = delete;

    TConnectionSettings Connection;
    TSelectedData Selected;
    TSharedSettings Shared;
    TFrameHooks Frame;
    TLogonInfo Logon;

    IMessageBoxes& Reporter() const { return reporter_ ? *reporter_ : MessageBoxes(); }
    //! One box through the reporter (OK when no buttons are given).
    MsgButton Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons = {MsgButton::Ok}) const {
        return Reporter().Show(kind, text, buttons);
    }

    //! The data module of this session; throws std::logic_error while there is none.
    TDM& DM() const;
    bool HasDM() const { return dm_ != nullptr; }

    //! Set once the session has to end (a lost server, an internal consistency check): from then on
    //! its database error reports stay silent, and the program stops after the current step.
    bool Terminating() const { return terminating_; }
    void SetTerminating() { terminating_ = true; }

private:
    friend class TDM;  // a data module registers itself with the context it works for
    TDM* dm_ = nullptr;
    IMessageBoxes* reporter_;
    std::atomic<bool> terminating_{false};
};

}  // namespace rendo
