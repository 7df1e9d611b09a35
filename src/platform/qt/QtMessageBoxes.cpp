/*
 * Shows message boxes through Qt. QtMessageBoxes sends every request through OnWindowThread, so
 * boxes are built only on the window thread. There ShowBox builds a QMessageBox with platform-like
 * default and escape buttons, and ShowFactsBox builds a dialog of heading and value pairs above a
 * red alert line. The application title is kept as a dynamic property of the application object
 * and serves as the caption when none is given. DisplayText evens out the line ends for both kinds
 * of box.
 */
#include "QtMessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "BusyWork.h"

namespace rendo {
namespace {

//! The window a box belongs to. A window disabled for long work would pass its state on to the
//! box, so the box then stands on its own.
QWidget* BoxParent() {
    // The modal widget comes first, so a box over an open dialog belongs to that dialog; when
    // neither candidate is enabled the box has no parent.
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w && w->isEnabled()) return w;
    return nullptr;
}

QString Caption(const std::string& caption) {
    return caption.empty() ? ApplicationTitle() : QString::fromStdString(caption);
}

//! The property of the application object that holds its title: one per application, like the title.
constexpr const char* kTitleProperty = "rendoApplicationTitle";

// A value outside the enum gives no icon.
QMessageBox::Icon Icon(MsgKind kind) {
    switch (kind) {
        case MsgKind::Information: return QMessageBox::Information;
        case MsgKind::Warning: return QMessageBox::Warning;
        case MsgKind::Error: return QMessageBox::Critical;
        case MsgKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The role decides where the style places each button, and which answer counts as accept or
// reject.
QMessageBox::ButtonRole Role(MsgButton button) {
    switch (button) {
        case MsgButton::Ok:
        case MsgButton::Yes:
        case MsgButton::Retry: return QMessageBox::AcceptRole;
        case MsgButton::Cancel:
        case MsgButton::Abort: return QMessageBox::RejectRole;
        case MsgButton::No: return QMessageBox::NoRole;
        case MsgButton::Ignore: return QMessageBox::ActionRole;
    }
    return QMessageBox::ActionRole;
}

bool Has(const std::vector<MsgButton>& buttons, MsgButton b) {
    return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
}

MsgButton ShowBox(MsgKind kind, const std::string& text, std::vector<MsgButton> buttons, const std::string& caption) {
    // An empty list shows one OK button.
    if (buttons.empty()) buttons = {MsgButton::Ok};
    QMessageBox box(Icon(kind), Caption(caption), DisplayText(text), QMessageBox::NoButton, BoxParent());
    // Plain text, so '<' or '&' in a message shows as written instead of being taken as markup.
    box.setTextFormat(Qt::PlainText);
    std::vector<std::pair<QAbstractButton*, MsgButton>> made;
    // `made` keeps the order of `buttons` and pairs each Qt button with its answer, so a click
    // maps back.
    for (MsgButton b : buttons) made.emplace_back(box.addButton(ButtonCaption(b), Role(b)), b);
    auto find = [&](MsgButton b) -> QPushButton* {
        for (auto& [widget, button] : made)
            if (button == b) return static_cast<QPushButton*>(widget);
        return nullptr;
    };
    // The platform's own boxes: OK (or Yes) is the default, and ESC answers Cancel (or No).
    QPushButton* def = Has(buttons, MsgButton::Ok) ? find(MsgButton::Ok)
                       : Has(buttons, MsgButton::Yes) ? find(MsgButton::Yes)
                                                      : static_cast<QPushButton*>(made.front().first);
    box.setDefaultButton(def);
    // With {Yes, No, Cancel} the default is Yes and the escape is Cancel. With {Retry, Ignore} the
    // default is Retry (the first) and no escape is set. A lone button is both default and escape.
    if (QPushButton* esc = find(MsgButton::Cancel) ? find(MsgButton::Cancel) : find(MsgButton::No))
        box.setEscapeButton(esc);
    else if (made.size() == 1)
        box.setEscapeButton(made.front().first);
    box.exec();
    for (auto& [widget, button] : made)
        if (box.clickedButton() == widget) return button;
    // Closed by the title bar: the escape answer, as the platform gives it.
    if (Has(buttons, MsgButton::Cancel)) return MsgButton::Cancel;
    // If there is no Cancel, then No answers; with {Abort, Retry, Ignore} the first, Abort, does.
    if (Has(buttons, MsgButton::No)) return MsgButton::No;
    return buttons.front();
}

void ShowFactsBox(MsgKind kind, const std::string& caption,
                  const std::vector<std::pair<std::string, std::string>>& facts, const std::string& alert) {
    // Same parent rule as the message boxes.
    QDialog dialog(BoxParent());
    dialog.setObjectName("FactsBox");
    dialog.setWindowTitle(Caption(caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel;
    const QStyle::StandardPixmap pixmap = kind == MsgKind::Error ? QStyle::SP_MessageBoxCritical
                                          : kind == MsgKind::Warning ? QStyle::SP_MessageBoxWarning
                                                                     : QStyle::SP_MessageBoxInformation;
    icon->setPixmap(dialog.style()->standardIcon(pixmap).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* grid = new QGridLayout;
    int row = 0;
    // Each fact takes two grid rows, heading at 2*row and value below it. Values are named fact0,
    // fact1 and so on, and can be selected for copying.
    for (const auto& [heading, value] : facts) {
        auto* h = new QLabel(QString::fromStdString(heading));
        auto* v = new QLabel(QString::fromStdString(value));
        v->setObjectName(QString("fact%1").arg(row));
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(h, row * 2, 0);
        grid->addWidget(v, row * 2 + 1, 0);
        grid->setRowMinimumHeight(row * 2 + 1, 0);
        ++row;
    }
    top->addLayout(grid, 1);
    layout->addLayout(top);
    auto* message = new QLabel(DisplayText(alert));
    message->setObjectName("alert");
    message->setStyleSheet("color: red;");
    layout->addSpacing(8);
    layout->addWidget(message);
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(ButtonCaption(MsgButton::Ok), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // The result of exec is not used: OK, Esc and the title bar all just end the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(460);
    dialog.exec();
}

}  // namespace

void SetApplicationTitle(const QString& title) {
    // Without an application object nothing is stored, and ApplicationTitle falls back to the
    // application name.
    if (QCoreApplication* app = QCoreApplication::instance()) app->setProperty(kTitleProperty, title);
}

QString ApplicationTitle() {
    QCoreApplication* app = QCoreApplication::instance();
    const QString title = app ? app->property(kTitleProperty).toString() : QString();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QString ButtonCaption(MsgButton button) {
    switch (button) {
        case MsgButton::Ok: return "OK";
        case MsgButton::Cancel: return "キャンセル";
        // '&' marks the mnemonic letter, so Alt+Y presses this button.
        case MsgButton::Yes: return "はい(&Y)";
        case MsgButton::No: return "いいえ(&N)";
        case MsgButton::Abort: return "中止(&A)";
        case MsgButton::Retry: return "再試行(&R)";
        case MsgButton::Ignore: return "無視(&I)";
    }
    return {};
}

QString DisplayText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    // "\r\n" is replaced first so that it becomes one break, not two. "A\r\nB\r" becomes "A\nB\n",
    // and the trailing break is then chopped.
    shown.replace("\r\n", "\n").replace('\r', '\n');
    while (shown.endsWith('\n')) shown.chop(1);
    return shown;
}

MsgButton QtMessageBoxes::Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons,
                               const std::string& caption) {
    MsgButton answer = MsgButton::Cancel;
    // Capturing by reference holds because OnWindowThread returns only after the call has run,
    // from a worker thread too.
    OnWindowThread([&] { answer = ShowBox(kind, text, buttons, caption); });
    return answer;
}

void QtMessageBoxes::ShowFacts(MsgKind kind, const std::string& caption,
                               const std::vector<std::pair<std::string, std::string>>& facts, const std::string& alert) {
    OnWindowThread([&] { ShowFactsBox(kind, caption, facts, alert); });
}

}  // namespace rendo
