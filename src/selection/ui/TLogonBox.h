#pragma once
#include <QDialog>
#include <functional>

#include "SessionContext.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rendo {

//! The logon ("ログイン"): the operator's code and password, the group where user groups are in use,
//! and whether the data is on this computer or on a database server. Closes with OK only after a
//! successful logon, the system database then connected.
class TLogonBox : public QDialog {
    Q_OBJECT
public:
    //! `openServerSettings` shows the data server settings over the given window.
    TLogonBox(QWidget* parent, TSessionContext& ctx, std::function<void(QWidget*)> openServerSettings);

    QLineEdit* CodeEdit() const { return code_; }
    QLineEdit* PasswordEdit() const { return password_; }
    QLineEdit* GroupEdit() const { return group_; }
    QRadioButton* StandAloneButton() const { return standAlone_; }
    QRadioButton* ClientServerButton() const { return clientServer_; }
    QPushButton* ServerSettingsButton() const { return serverSettings_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QGroupBox* ConnectionBox() const { return connectionBox_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    TSessionContext& ctx_;
    void ConnectionChosen();
    void Confirm();

    std::function<void(QWidget*)> openServerSettings_;
    int kind_ = 0;  // the connection kind the program was set up with (2: a server-based host)
    bool busy_ = false;
    QLineEdit* code_;
    QLineEdit* password_;
    QLineEdit* group_;
    QLabel* groupLabel_;
    QRadioButton* standAlone_;
    QRadioButton* clientServer_;
    QPushButton* serverSettings_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QGroupBox* connectionBox_;
};

}  // namespace rendo
