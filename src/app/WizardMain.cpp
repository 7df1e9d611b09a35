// romeda-rendo: the wizard the users start from the desktop, or the tax-filing product with one
// argument "window,message,value,file".

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "MessageBox.h"
#include "SingleInstance.h"
#include "TForm1.h"

namespace {

//! The shared frame's screens the wizard starts: the logon window and, through the named-process
//! starter, the data selection screen. They belong to the selection's windows and are plugged in
//! here; a slot left empty counts as a refused logon and a screen that did not run.
rendo::TWizardScreens WizardScreens() { return {}; }

}  // namespace

int main(int argc, char** argv) {
    using namespace rendo;
    QApplication app(argc, argv);
    std::vector<std::string> arguments;
    for (const QString& a : app.arguments().mid(1)) arguments.push_back(a.toStdString());

    std::optional<NamedMutex> instance;
    try {
        instance = CheckSingleInstance();
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
        return 2;
    }
    if (!instance) return 0;

    QApplication::setApplicationDisplayName(QStringLiteral("連動ﾃﾞｰﾀの作成"));
    std::error_code ec;
    std::string programFile = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) programFile = std::filesystem::absolute(argv[0]).string();

    int status = 0;
    {
        TForm1 form(programFile, arguments, WizardScreens());
        if (!form.Created()) return OutcomeNumber(form.Outcome());
        if (!form.Initialise()) return OutcomeNumber(form.Outcome());
        QApplication::processEvents();
        form.show();
        app.exec();
        status = OutcomeNumber(form.Outcome());
    }
    return status;
}
