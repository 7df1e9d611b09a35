#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rendo {

//! A processing screen that can be started by name: it takes its parameters first, then runs.
class ProcessScreen {
public:
    virtual ~ProcessScreen() = default;
    //! Runs the screen; mode 1 is modal (the result is the screen's own), 0 only shows it.
    virtual int RunScreen(int mode) = 0;
    //! "Key=Value" lines; the starter adds "FormStyle=<n>".
    virtual void SetParams(const std::vector<std::string>& lines) = 0;
};

//! Makes a screen; nullptr stands for a screen that cannot be driven by name.
using TProcessScreenFactory = std::function<std::unique_ptr<ProcessScreen>()>;

//! Registers (or replaces) the screen of a name.
void RegisterProcessScreen(const std::string& name, TProcessScreenFactory factory);
void UnregisterProcessScreen(const std::string& name);
//! A new screen of the name; nullptr when none is registered or the factory made none.
std::unique_ptr<ProcessScreen> CreateProcessScreen(const std::string& name);

//! The lines a starter hands to SetParams: the parameter text split at line breaks ("\r", "\n" or
//! both; empty lines dropped), then "FormStyle=0" for mode 0 or "FormStyle=2" for mode 1.
std::vector<std::string> ProcessScreenParams(const std::string& params, int mode);

}  // namespace rendo
