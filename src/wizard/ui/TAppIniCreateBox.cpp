/*
 * Dialog that edits where the data server is. It fills its fields from the client settings on
 * first show and lets Browse pick a computer from the known hosts. On OK it normalises the fields
 * into ctx_.Connection, checks them by DataPlaceMode and saves them. The database user and
 * password rows are built but hidden and disabled; they still go through Load, the checks and the
 * save.
 */
#include "TAppIniCreateBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "ClientSettings.h"
#include "ConnectionSettings.h"
#include "FixedFrame.h"
#include "Folders.h"
#include "KnownHosts.h"
#include "MessageBox.h"
#include "SharedSettings.h"
#include "TComputerBrowser.h"
#include "TextRoutines.h"

namespace rendo {
namespace {

std::string Trimmed(const QString& text) { return text.trimmed().toStdString(); }

}  // namespace

TAppIniCreateBox::TAppIniCreateBox(QWidget* parent, TSessionContext& ctx,
                                   std::function<std::vector<std::string>()> knownHosts)
    : QDialog(parent), ctx_(ctx), knownHosts_(std::move(knownHosts)) {
    // Without a host source, the dialog asks KnownHostNames each time Browse opens.
    if (!knownHosts_) knownHosts_ = [] { return KnownHostNames(); };
    setObjectName("TAppIniCreateBox");
    setWindowTitle("データサーバーの設定");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("データサーバーを利用するための設定をおこないます。"));
    layout->addWidget(new QLabel("データサーバーの情報を入力して下さい。"));

    auto* group = new QGroupBox("データサーバー");
    auto* grid = new QGridLayout(group);
    auto* computerLabel = new QLabel("コンピュータ名:");
    grid->addWidget(computerLabel, 0, 0);
    computer_ = new QLineEdit;
    computerLabel->setBuddy(computer_);
    computer_->setObjectName("ComputerName");
    computer_->setToolTip("接続先のコンピューター名またはIPアドレスを入力して下さい。");
    grid->addWidget(computer_, 0, 1);
    browse_ = new QPushButton("参照");
    browse_->setObjectName("Browse");
    browse_->setToolTip("ネットワークに接続されているコンピュータを表示します。");
    // Not an auto-default, so focusing it does not make Enter press Browse.
    browse_->setAutoDefault(false);
    grid->addWidget(browse_, 0, 2);
    auto* placeLabel = new QLabel("データの場所:");
    grid->addWidget(placeLabel, 1, 0);
    place_ = new QLineEdit;
    placeLabel->setBuddy(place_);
    place_->setObjectName("DataPlace");
    place_->setToolTip("データサーバー上のデータフォルダを入力して下さい。");
    grid->addWidget(place_, 1, 1, 1, 2);
    // The database login is kept but not edited here.
    auto* userLabel = new QLabel("データベースのユーザー:");
    user_ = new QLineEdit;
    userLabel->setBuddy(user_);
    user_->setObjectName("DbUser");
    auto* passwordLabel = new QLabel("データベースのパスワード:");
    password_ = new QLineEdit;
    passwordLabel->setBuddy(password_);
    password_->setObjectName("DbPassword");
    password_->setEchoMode(QLineEdit::Password);
    for (QWidget* w : {static_cast<QWidget*>(userLabel), static_cast<QWidget*>(user_),
                       static_cast<QWidget*>(passwordLabel), static_cast<QWidget*>(password_)}) {
        // Hidden and disabled, these rows keep the stored login so that Confirm can check and save
        // it.
        w->setEnabled(false);
        w->hide();
    }
    grid->addWidget(userLabel, 2, 0);
    grid->addWidget(user_, 2, 1, 1, 2);
    grid->addWidget(passwordLabel, 3, 0);
    grid->addWidget(password_, 3, 1, 1, 2);
    grid->setColumnMinimumWidth(1, 260);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton("OK");
    ok_->setObjectName("OK");
    ok_->setDefault(true);
    cancel_ = new QPushButton("キャンセル");
    cancel_->setObjectName("Cancel");
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    const TConnectionSettings& cs = ctx_.Connection;
    // Set here from the current settings, then overwritten by Load on first show.
    user_->setText(QString::fromStdString(cs.DbUser));
    password_->setText(QString::fromStdString(cs.DbPassword));

    connect(browse_, &QPushButton::clicked, this, &TAppIniCreateBox::Browse);
    connect(ok_, &QPushButton::clicked, this, &TAppIniCreateBox::Confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    FixBorder(this);
}

void TAppIniCreateBox::showEvent(QShowEvent* event) {
    // Only the first show loads, so showing the dialog again keeps what was typed.
    if (!loaded_) Load();
    loaded_ = true;
    QDialog::showEvent(event);
}

void TAppIniCreateBox::Load() {
    ReadClientSettings(1, ctx_.Connection, ctx_.Shared);
    const TConnectionSettings& cs = ctx_.Connection;
    computer_->setText(QString::fromStdString(cs.ServerName));
    // A server not yet set up offers the folder the accounting product installs its data in.
    const std::string place = cs.SysDir.empty() ? NormalisePath(ctx_.Shared.ServerDir) : cs.SysDir;
    place_->setText(QString::fromStdString(place));
    user_->setText(QString::fromStdString(cs.DbUser));
    password_->setText(QString::fromStdString(cs.DbPassword));
}

void TAppIniCreateBox::Browse() {
    TComputerBrowser browser(this, knownHosts_());
    // A cancelled browser or an empty choice leaves the computer name as it was.
    if (browser.exec() == QDialog::Accepted && !browser.Chosen().isEmpty()) computer_->setText(browser.Chosen());
}

void TAppIniCreateBox::Confirm() {
    TConnectionSettings& cs = ctx_.Connection;
    // The fields are written to ctx_.Connection before the checks, so a refused OK leaves them
    // changed while the dialog stays open.
    cs.ServerName = LowerAscii(Trimmed(computer_->text()));
    // Folders keep their letter case: this platform tells "Data" from "data".
    cs.SysDir = ExcludeTrailingBackslash(NormalisePath(Trimmed(place_->text())));
    // The user is stored upper-case and the password lower-case, both untrimmed, while the checks
    // below test their trimmed text.
    cs.DbUser = UpperAscii(user_->text().toStdString());
    cs.DbPassword = LowerAscii(password_->text().toStdString());
    // Cleared here and set again only in mode 2.
    cs.GoGlobal = false;
    auto refuse = [](const std::string& text) { ShowMessage(MsgKind::Error, text, {MsgButton::Yes}); };
    // Mode 0 keeps no server name, modes 1 and 2 need one, and other modes pass unchecked.
    if (cs.DataPlaceMode == 0) {
        cs.ServerName.clear();
    } else if (cs.DataPlaceMode == 1 && cs.ServerName.empty()) {
        refuse("コンピュータ名が指定されていません。\r入力してください。");
        computer_->setFocus();
        return;
    } else if (cs.DataPlaceMode == 2) {
        cs.GoGlobal = true;
        if (cs.ServerName.empty()) {
            refuse("コンピュータ名が指定されていません。\r");
            computer_->setFocus();
            return;
        }
    }
    if (Trimmed(user_->text()).empty()) {
        refuse("データベースのユーザーが指定されていません。\r入力してください。");
        return;
    }
    if (Trimmed(password_->text()).empty()) {
        refuse("データベースのパスワードが指定されていません。\r入力してください。");
        return;
    }
    try {
        // A failed save shows its message and keeps the dialog open; only a saved setting accepts
        // it.
        SaveClientSettings(ctx_.Connection);
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
        return;
    }
    accept();
}

}  // namespace rendo
