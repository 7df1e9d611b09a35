#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rendo {

//! How the program was started, as the main window keeps it for its whole life. All zero and empty
//! when the user started the program; filled from the one argument when the tax-filing product did.
struct TStartParameters {
    uint32_t CallerWindow = 0;   //!< window of the calling product
    uint32_t CallerMessage = 0;  //!< message posted to it at the end
    int32_t CallerValue = 0;     //!< handed to the export object, posted back as the first parameter
    std::string ExportFileName;  //!< intermediate file the caller asked for
};

enum class TStartMode {
    StandAlone,
    Called,   //!< the output-file page is left out
    Refused,  //!< the arguments were shown to be wrong; the process must end
};

//! Reads the command-line `arguments` (without the program name): none for a stand-alone start, or
//! one "window,message,value,file" argument from the calling product, whose window is then disabled
//! until NotifyCaller. Anything else is refused with the invalid-argument message (error box), and
//! `params` stays as for a stand-alone start, so nobody is notified of a start that never was.
TStartMode ReadStartParameters(const std::vector<std::string>& arguments, TStartParameters& params);

}  // namespace rendo
