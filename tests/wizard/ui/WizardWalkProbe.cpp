// The wizard started by the stand-in tax-filing product, walked to its end by a script:
//   RENDO_WALK=finish  every page to the finish
//   RENDO_WALK=cancel  the cancel button, answered Yes
//   RENDO_WALK=hold    logged on with data set row 1 open, then waiting for the user, with the
//                      program's handling of SIGINT, SIGTERM and SIGHUP; the file named by
//                      RENDO_WALK_READY is made when the wizard waits
// with the sample operator's password in RENDO_PASSWORD. Exit status: the wizard's outcome, or
// 128 + the signal that ended it.
#include <cstdlib>
#include <fstream>

#include "EndSignals.h"

#include "MessageBox.h"
#include "SampleInstallation.h"
#include "SpecialFolders.h"
#include "WizardWalk.h"

int main(int argc, char** argv) {
    using namespace rendo;
    const std::string mode = std::getenv("RENDO_WALK") ? std::getenv("RENDO_WALK") : "finish";
    if (mode == "hold") BlockEndSignals();
    QApplication app(argc, argv);
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scoped(boxes);
    test::TWizardWalk walk;
    walk.operatorCode = kSampleFullOperator;
    walk.password = std::getenv("RENDO_PASSWORD") ? std::getenv("RENDO_PASSWORD") : "";
    int status = 2;
    {
        TForm1 form(ProgramFilePath(), std::vector<std::string>(argv + 1, argv + argc), walk.Screens());
        if (!form.Created() || !form.Initialise()) return OutcomeNumber(form.Outcome());
        form.show();
        test::WaitFor([&] { return walk.logons == 1; });
        if (mode == "cancel") {
            boxes.Answer(MsgButton::Yes);
            form.CancelButton()->click();
        } else if (mode == "hold") {
            test::Next(form);
            form.OpenDataButton()->click();
            const TEndSignals endSignals([&form](int) { form.EndBySignal(); });
            std::ofstream(std::getenv("RENDO_WALK_READY")) << "ready\n";
            app.exec();
        } else {
            test::Next(form);
            form.OpenDataButton()->click();
            test::Next(form);
            test::Next(form);
            test::Next(form);
        }
        test::WaitFor([&] { return !form.isVisible(); });
        status = OutcomeNumber(form.Outcome());
    }
    for (const auto& box : boxes.Boxes()) std::fprintf(stderr, "box: %s\n", box.text.c_str());
    return ExitStatusAfterEndSignal(status);
}
