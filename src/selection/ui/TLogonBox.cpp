/*
 * Builds the logon dialog from the connection kind remembered from the last start. Kind 2 (a
 * server-based host) hides the connection choice and shows the group field only when the
 * connection uses groups; otherwise stand-alone or client/server is preselected. Enter moves
 * through the fields via the event filter. `Confirm` gathers the entry and copies the password
 * without an extra string copy. It then runs `LogonOk` while `busy_` blocks closing, wipes the
 * password, and accepts, rejects or stays open according to the outcome. Only a successful logon
 * writes the connection kind back for the next start.
 */
#include "TLogonBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "BusyWork.h"
#include "ConnectionSettings.h"
#include "LastConnectionKind.h"
#include "LogonOk.h"
#include "SharedSettings.h"
#include "Wipe.h"

namespace rendo {
namespace {

constexpr const char* kApplicationTitle = "ロメダ連動コンポーネント";
//! Named in the reasons of a failed connection on a server-based host.
constexpr const char* kHostingSolution = "SBC";
// Our own text: the server pauses a code after failed logons in a row.
constexpr const char* kPausedText =
    "ログインに続けて失敗したため、このコードのログインをしばらく受け付けません。\rしばらく待ってから、もう一度ログインして下さい。";

// The validator accepts digits only, including an empty field; a character such as "a" is refused
// as it is typed.
QLineEdit* DigitsEdit(int maxLength) {
    auto* edit = new QLineEdit;
    edit->setMaxLength(maxLength);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    return edit;
}

//! Shows what is typed as "*", as the accounting product's own logon does, not as the platform's dot.
class TAsteriskStyle : public QProxyStyle {
public:
    // Every hint other than the password character passes through to the base style unchanged.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* ret) const override {
        return hint == SH_LineEdit_PasswordCharacter ? '*' : QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

void ShowAsAsterisks(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    auto* style = new TAsteriskStyle;
    // The edit does not take ownership of a style, so parenting it to the edit makes Qt delete it
    // together with the edit.
    style->setParent(edit);
    edit->setStyle(style);
}

}  // namespace

TLogonBox::TLogonBox(QWidget* parent, TSessionContext& ctx, std::function<void(QWidget*)> openServerSettings)
    : QDialog(parent), ctx_(ctx), openServerSettings_(std::move(openServerSettings)) {
    setObjectName("TLogonBox");
    setWindowTitle("ログイン");
    kind_ = ReadLastConnectionKind();
    // The group field appears only when both hold: kind 2 and a connection that uses groups.
    const bool groupShown = kind_ == 2 && ctx_.Connection.UseGroup;

    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    for (QStyle::StandardPixmap icon : {QStyle::SP_ComputerIcon, QStyle::SP_DialogApplyButton}) {
        auto* picture = new QLabel;
        picture->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
        picture->setAlignment(Qt::AlignTop);
        header->addWidget(picture);
    }
    auto* lines = new QVBoxLayout;
    lines->addWidget(new QLabel(QString("%1 を利用するには、").arg(kApplicationTitle)));
    lines->addWidget(new QLabel(groupShown ? "グループ、オペレータコードとパスワードを入力して下さい。"
                                           : "オペレータコードとパスワードを入力して下さい。"));
    lines->addWidget(new QLabel(""));
    header->addLayout(lines, 1);
    layout->addLayout(header);

    auto* entryBox = new QGroupBox;
    auto* entry = new QGridLayout(entryBox);
    groupLabel_ = new QLabel("グループ:");
    group_ = DigitsEdit(16);
    group_->setObjectName("Group");
    groupLabel_->setBuddy(group_);
    // The group is masked just like the password.
    ShowAsAsterisks(group_);
    entry->addWidget(groupLabel_, 0, 0);
    entry->addWidget(group_, 0, 1);
    groupLabel_->setVisible(groupShown);
    group_->setVisible(groupShown);
    auto* codeLabel = new QLabel("コード:");
    entry->addWidget(codeLabel, 1, 0);
    code_ = DigitsEdit(9);
    codeLabel->setBuddy(code_);
    code_->setObjectName("Code");
    code_->setToolTip("オペレータコードを入力します。");
    entry->addWidget(code_, 1, 1);
    auto* passwordLabel = new QLabel("パスワード:");
    entry->addWidget(passwordLabel, 2, 0);
    password_ = new QLineEdit;
    passwordLabel->setBuddy(password_);
    password_->setObjectName("Password");
    password_->setMaxLength(16);
    ShowAsAsterisks(password_);
    password_->setToolTip("パスワードを入力します。");
    entry->addWidget(password_, 2, 1);
    entry->setColumnMinimumWidth(1, 200);
    layout->addWidget(entryBox);

    connectionBox_ = new QGroupBox;
    auto* connection = new QHBoxLayout(connectionBox_);
    standAlone_ = new QRadioButton("スタンドアロン");
    standAlone_->setObjectName("StandAlone");
    standAlone_->setToolTip("このコンピュータで管理しているデータを処理します。");
    clientServer_ = new QRadioButton("クライアント(C/S)");
    clientServer_->setObjectName("ClientServer");
    clientServer_->setToolTip("ネットワークに接続して、サーバーで管理しているデータを処理します。");
    serverSettings_ = new QPushButton("サーバー設定");
    serverSettings_->setObjectName("ServerSettings");
    serverSettings_->setToolTip("データサーバーの情報を設定します。");
    serverSettings_->setAutoDefault(false);
    connection->addWidget(standAlone_);
    connection->addWidget(clientServer_);
    connection->addStretch();
    connection->addWidget(serverSettings_);
    layout->addWidget(connectionBox_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton("OK");
    ok_->setObjectName("OK");
    cancel_ = new QPushButton("キャンセル");
    cancel_->setObjectName("Cancel");
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    // Enter walks the entry like the accounting product's own screens: from field to field, from
    // the password to OK, and presses OK there.
    for (QLineEdit* edit : {group_, code_, password_}) edit->installEventFilter(this);
    // Auto-default lets Enter press whichever button has focus; together with the filter moving
    // focus from the password to OK, a second Enter presses OK.
    ok_->setAutoDefault(true);
    cancel_->setAutoDefault(true);

    // For kind 2, stand-alone is checked even though hidden; `ConnectionChosen` is not called, so
    // `DataPlaceMode` is left as it was.
    if (kind_ == 2) {
        // A server-based host reaches its data one way only.
        standAlone_->setChecked(true);
        connectionBox_->hide();
    } else {
        (kind_ == 1 ? clientServer_ : standAlone_)->setChecked(true);
        // Called once here so `DataPlaceMode` and the settings button match the preselection
        // before any click.
        ConnectionChosen();
    }
    connect(standAlone_, &QRadioButton::clicked, this, &TLogonBox::ConnectionChosen);
    connect(clientServer_, &QRadioButton::clicked, this, &TLogonBox::ConnectionChosen);
    connect(serverSettings_, &QPushButton::clicked, this, [this] {
        if (openServerSettings_) openServerSettings_(this);
    });
    connect(ok_, &QPushButton::clicked, this, &TLogonBox::Confirm);
    connect(cancel_, &QPushButton::clicked, this, &TLogonBox::reject);
    // The settings button is enabled only off a server-based host with client/server chosen.
    serverSettings_->setEnabled(kind_ != 2 && clientServer_->isChecked());
    adjustSize();
    // Fixed to the laid-out size so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

void TLogonBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Re-centred on its screen each time it is shown.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    (group_->isVisible() ? group_ : code_)->setFocus();
}

bool TLogonBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == group_) code_->setFocus();
            else if (watched == code_) password_->setFocus();
            else if (watched == password_) ok_->setFocus();
            // Enter is consumed in all three fields, so from a field it never reaches the default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TLogonBox::ConnectionChosen() {
    // On a server-based host the connection cannot change, so nothing is written.
    if (kind_ == 2) return;
    ctx_.Connection.DataPlaceMode = clientServer_->isChecked() ? 1 : 0;
    serverSettings_->setEnabled(clientServer_->isChecked());
}

void TLogonBox::reject() {
    // While `LogonOk` runs, ESC, closing and Cancel are all ignored.
    if (!busy_) QDialog::reject();
}

void TLogonBox::Confirm() {
    TLogonEntry entry;
    // Kind 2 passes through unchanged; otherwise 1 for client/server and 0 for stand-alone.
    entry.ConnectionKind = kind_ == 2 ? 2 : (clientServer_->isChecked() ? 1 : 0);
    entry.GroupText = group_->text().toStdString();
    entry.OperatorCodeText = code_->text().toStdString();
    {
        // Straight into the entry, which is wiped below; toStdString() would leave a copy behind.
        QByteArray typed = password_->text().toUtf8();
        // Reserving first means `assign` writes into one buffer without growing it, as long as the
        // typed bytes fit within `kSecretCapacity`.
        entry.Password.reserve(kSecretCapacity);
        entry.Password.assign(typed.constData(), static_cast<size_t>(typed.size()));
        // The temporary UTF-8 bytes are wiped as soon as they have been copied.
        WipeBytes(typed.data(), static_cast<size_t>(typed.size()));
    }
    entry.ApplicationName = ctx_.Shared.ApplicationName.empty() ? kApplicationTitle : ctx_.Shared.ApplicationName;
    entry.HostingSolutionName = kHostingSolution;
    TLogonOutcome outcome;
    busy_ = true;
    RunBusy(this, [&] { outcome = LogonOk(ctx_, entry); });
    // Wiped after the logon whatever its outcome.
    WipeText(entry.Password);
    busy_ = false;
    switch (outcome.Result) {
        case TLogonResult::LoggedOn:
            try {
                WriteLastConnectionKind(entry.ConnectionKind);
            } catch (const std::exception&) {
                // The logon stands; only the preselection of the next start is lost.
            }
            accept();
            return;
        // Calls the base `reject` directly; `busy_` is already false at this point.
        case TLogonResult::Cancel: QDialog::reject(); return;
        case TLogonResult::StayOpen:
            // A paused code gets this dialog's own message; focus moves to the code field only
            // when the outcome asks for it, and otherwise stays where it was.
            if (outcome.Paused) ctx_.Show(MsgKind::Error, kPausedText);
            if (outcome.Focus == TLogonFocus::OperatorCode) {
                code_->setFocus();
                code_->selectAll();
            }
            return;
    }
}

}  // namespace rendo
