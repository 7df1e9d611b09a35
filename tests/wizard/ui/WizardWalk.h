#pragma once
// The walk through the wizard that a user makes, with the logon window and the data selection
// screen played by the test: the logon stand-in logs the sample operator on through the real logon,
// the data selection stand-in chooses one data list row as the screen would.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "ConnectionSettings.h"
#include "LogonOk.h"
#include "TForm1.h"
#include "TxWizard.h"

namespace rendo::test {

struct TWizardWalk {
    int32_t operatorCode = 0;
    std::string password;
    int row = 1;  // the data list row the data selection chooses; 0: the screen is cancelled
    int connectionKind = 0;   // of the logon: 0 this computer, 1 a database server
    std::string serverName;   // the server of connection kind 1
    int logons = 0;
    std::vector<std::string> screenCalls;
    TSessionContext* ctx = nullptr;  // the wizard's, from its logon on

    TWizardScreens Screens() {
        TWizardScreens s;
        s.Logon = [this](QWidget*, TSessionContext& wizardContext) {
            ctx = &wizardContext;
            ++logons;
            TLogonEntry entry;
            entry.OperatorCodeText = std::to_string(operatorCode);
            entry.Password = password;
            entry.ConnectionKind = connectionKind;
            entry.ServerName = serverName;
            return LogonOk(*ctx, entry).Result == TLogonResult::LoggedOn;
        };
        s.StartProcess = [this](const std::string& name, int mode, const std::string& params) {
            screenCalls.push_back(name + " " + std::to_string(mode) + " " + params);
            if (row == 0) return 2;
            char folder[8];
            std::snprintf(folder, sizeof folder, "%.4d", row);
            ctx->Connection.SelectedDataPath = ctx->Connection.SysDir + "/" + folder;
            return 1;
        };
        return s;
    }
};

//! Lets the window work until `done`; false when it still is not after a minute (a guard against a
//! hang, not a measure: a loaded machine only takes longer).
inline bool WaitFor(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < limit) QTest::qWait(10);
    return done();
}

//! Presses "次へ" and lets the window settle.
inline void Next(TForm1& form) {
    form.NextButton()->click();
    QApplication::processEvents();
}

}  // namespace rendo::test
