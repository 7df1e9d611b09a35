// The wizard started by the stand-in tax-filing product, walked to its end by a script:
//   RENDO_WALK=finish  every page to the finish
//   RENDO_WALK=cancel  the cancel button, answered Yes
// with the sample operator's password in RENDO_PASSWORD. Exit status: the wizard's outcome.
#include <cstdlib>

#include "MessageBox.h"
#include "SampleInstallation.h"
#include "SpecialFolders.h"
#include "WizardWalk.h"

int main(int argc, char** argv) {
    using namespace rendo;
    QApplication app(argc, argv);
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scoped(boxes);
    test::TWizardWalk walk;
    walk.operatorCode = kSampleFullOperator;
    walk.password = std::getenv("RENDO_PASSWORD") ? std::getenv("RENDO_PASSWORD") : "";
    const std::string mode = std::getenv("RENDO_WALK") ? std::getenv("RENDO_WALK") : "finish";
    int status = 2;
    {
        TForm1 form(ProgramFilePath(), std::vector<std::string>(argv + 1, argv + argc), walk.Screens());
        if (!form.Created() || !form.Initialise()) return OutcomeNumber(form.Outcome());
        form.show();
        test::WaitFor([&] { return walk.logons == 1; });
        if (mode == "cancel") {
            boxes.Answer(MsgButton::Yes);
            form.CancelButton()->click();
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
    return status;
}
