// romeda-rendo's command line: any arguments start the wizard stand-alone, called, or refused with
// the message box, and a refused start names no caller to notify.

#include <cstdlib>

#include "FuzzSupport.h"
#include "MessageBox.h"
#include "StartParameters.h"

using namespace rendo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A called start disables the caller's window through a socket in this folder; none is there.
    setenv("RENDO_RUNTIME_DIR", fuzz::PrivateFolder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptedMessageBoxes boxes;
    static ScopedMessageBoxes installed(boxes);
    boxes.Clear();
    const std::vector<std::string> arguments = fuzz::Arguments(data, size);
    TStartParameters params;
    params.CallerWindow = 7;
    const TStartMode mode = ReadStartParameters(arguments, params);
    const bool refused = mode == TStartMode::Refused;
    if (refused != (boxes.Boxes().size() == 1)) std::abort();
    if (mode != TStartMode::Called && (params.CallerWindow != 0 || !params.ExportFileName.empty())) std::abort();
    if ((mode == TStartMode::StandAlone) != arguments.empty()) std::abort();
    return 0;
}
