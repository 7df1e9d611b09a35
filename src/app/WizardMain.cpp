// romeda-rendo: the wizard the users start from the desktop, or the tax-filing product with one
// argument "window,message,value,file".

#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "DataSelectionScreen.h"
#include "EndSignals.h"
#include "FbDatabase.h"
#include "MessageBox.h"
#include "ProcessStarter.h"
#include "RendoVersion.h"
#include "QtMessageBoxes.h"
#include "SingleInstance.h"
#include "SpecialFolders.h"
#include "TAppIniCreateBox.h"
#include "TForm1.h"
#include "TLogonBox.h"

namespace {

//! The shared frame's screens the wizard starts: the logon window (with the data server settings
//! behind its button) and, through the named-process starter, the data selection screen.
rendo::TWizardScreens WizardScreens() {
    using namespace rendo;
    TWizardScreens screens;
    screens.Logon = [](QWidget* owner, TSessionContext& ctx) {
        TLogonBox logon(owner, ctx, [&ctx](QWidget* settingsOwner) {
            TAppIniCreateBox settings(settingsOwner, ctx);
            settings.exec();
        });
        return logon.exec() == QDialog::Accepted;
    };
    screens.StartProcess = StartProcessScreen;
    return screens;
}

int Run(int argc, char** argv) {
    using namespace rendo;
    // A calling product passes one comma-separated argument, which is never this word.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "romeda-rendo " << kRendoVersion << "\n";
        return 0;
    }
    BlockEndSignals();
    QApplication app(argc, argv);
    QtMessageBoxes windows;
    ScopedMessageBoxes boxes(windows);
    std::vector<std::string> arguments;
    for (const QString& a : app.arguments().mid(1)) arguments.push_back(a.toStdString());

    bool failed = false;
    const std::optional<NamedMutex> instance = TakeSingleInstance(failed);
    if (!instance) return failed ? 2 : 0;

    SetApplicationTitle(QStringLiteral("連動ﾃﾞｰﾀの作成"));
    const std::string programFile = ProgramFilePath(argv[0]);

    int status = 0;
    {
        TForm1 form(programFile, arguments, WizardScreens());
        if (!form.Created()) return ExitStatusAfterEndSignal(OutcomeNumber(form.Outcome()));
        RegisterDataSelectionScreen(form.Context());
        if (!form.Initialise()) return ExitStatusAfterEndSignal(OutcomeNumber(form.Outcome()));
        QApplication::processEvents();
        form.show();
        const TEndSignals endSignals([&form](int) { form.EndBySignal(); });
        app.exec();
        status = OutcomeNumber(form.Outcome());
    }
    return ExitStatusAfterEndSignal(status);
}

}  // namespace

int main(int argc, char** argv) { return rendo::ExitStatusLeavingUnansweredCalls(Run(argc, argv)); }
