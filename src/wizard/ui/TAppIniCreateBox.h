#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "SessionContext.h"

class QLineEdit;
class QPushButton;

namespace rendo {

//! The data server settings ("データサーバーの設定"): the computer that serves the data and the folder
//! of the system database on it, written to the SERVER (or SBC) section of the client settings file.
//! The place of the data is a folder here, as this platform has no drive letters.
class TAppIniCreateBox : public QDialog {
    Q_OBJECT
public:
    //! `knownHosts` lists the computers the browser offers.
    //! The settings are those of `ctx`'s connection.
    TAppIniCreateBox(QWidget* parent, TSessionContext& ctx, std::function<std::vector<std::string>()> knownHosts = {});

    QLineEdit* ComputerName() const { return computer_; }
    QLineEdit* DataPlace() const { return place_; }
    QPushButton* BrowseButton() const { return browse_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Browse();
    void Confirm();
    //! Reads the SERVER section into the connection settings and shows it.
    void Load();

    TSessionContext& ctx_;
    std::function<std::vector<std::string>()> knownHosts_;
    QLineEdit* computer_;
    QLineEdit* place_;
    QLineEdit* user_;
    QLineEdit* password_;
    QPushButton* browse_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool loaded_ = false;
};

}  // namespace rendo
