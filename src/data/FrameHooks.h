#pragma once
#include <functional>
#include <string>

namespace rendo {

//! The function slots of the shared frame, part of a session's context. The program that hosts the
//! shared screens (the wizard) fills them; an empty slot means "not installed". All are called on
//! the main thread.
struct TFrameHooks {
    //! Asks the hosting menu (query code, text) → integer; 0 means nothing else is open.
    std::function<int(int code, const std::string& text)> HostQuery;
    //! Starts a processing screen registered by name (name, mode 1 = modal, parameter text)
    //! → its result, −1 when nothing ran.
    std::function<int(const std::string& name, int mode, const std::string& params)> StartProcess;
};


}  // namespace rendo
