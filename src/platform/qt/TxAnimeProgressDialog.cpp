#include "TxAnimeProgressDialog.h"

#include <chrono>
#include <exception>
#include <thread>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "BusyWork.h"
#include "TBusyIndicator.h"

namespace rendo {
namespace {

//! Lets the window paint before the caller's work starts.
void SettleWindow(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (t.elapsed() < ms);
}

//! The window itself: the keys and the title bar that would close a dialog ask to cancel instead,
//! as its cancel button does.
class TxProgressForm : public QDialog {
public:
    explicit TxProgressForm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}
    void reject() override {
        if (auto* button = findChild<QPushButton*>("CancelButton"); button && button->isEnabled()) button->click();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        reject();
    }
};

}  // namespace

TxAnimeProgressDialog::TxAnimeProgressDialog(QObject* parent) : QObject(parent) {}

TxAnimeProgressDialog::TxAnimeProgressDialog(const QString& caption, const QString& info, bool cancelButton, QObject* parent)
    : QObject(parent), Caption(caption), InfoLabel(info), CommonAVI(true), CancelBtnShow(cancelButton) {}

TxAnimeProgressDialog::~TxAnimeProgressDialog() { Close(); }

void TxAnimeProgressDialog::Open(QWidget* owner) {
    Close();
    cancelRequested_ = false;
    owner_ = owner;
    form_ = new TxProgressForm(owner);
    QDialog* f = form_;
    f->setObjectName("TxProgressForm");
    f->setWindowTitle(Caption);
    if (owner) f->setFont(owner->font());
    // Sizes are given for the owner's font; a larger font scales the window with it.
    const double scale = owner ? qMax(1.0, QFontMetrics(f->font()).height() / double(QFontMetrics(owner->font()).height())) : 1.0;
    scale_ = scale;
    auto s = [scale](int v) { return int(v * scale + 0.5); };
    f->setFixedSize(s(380), s(100));

    indicator_ = new TBusyIndicator(f);
    indicator_->setObjectName("Animate");
    label_ = new QLabel(InfoLabel, f);
    label_->setObjectName("InfoLabel");
    if (CancelBtnShow) {
        auto* cancel = new QPushButton(QStringLiteral("キャンセル"), f);
        cancel->setObjectName("CancelButton");
        cancel->setGeometry(s(152), s(67), s(76), s(23));
        // The window goes when the work has stopped, not on the press.
        connect(cancel, &QPushButton::clicked, this, [this, cancel] {
            cancelRequested_ = true;
            cancel->setEnabled(false);
        });
    }
    Arrange();

    if (OnShow) {
        std::exception_ptr error;
        QTimer::singleShot(0, f, [&] {
            try {
                OnShow();
            } catch (...) {
                error = std::current_exception();
            }
            f->accept();
        });
        f->exec();
        if (error) std::rethrow_exception(error);
        return;
    }
    const bool overOwner = owner && owner->isVisible() && !owner->geometry().isEmpty();
    const QRect area = overOwner ? owner->frameGeometry() : QApplication::primaryScreen()->geometry();
    f->move(area.center() - QPoint(f->width() / 2, f->height() / 2));
    // Centred on the screen, without an owner to stand over, it is kept where it can be seen.
    if (!overOwner) f->setWindowFlag(Qt::WindowStaysOnTopHint);
    if (owner) {
        owner->setEnabled(false);
        // The progress window belongs to the disabled owner but must stay usable.
        f->setEnabled(true);
    }
    f->show();
    SettleWindow(50);
}

int TxAnimeProgressDialog::Close() {
    if (owner_) owner_->setEnabled(true);
    if (form_) {
        if (OnClose) OnClose();
        delete form_;
    }
    form_ = nullptr;
    label_ = nullptr;
    indicator_ = nullptr;
    AnimeActive = false;
    return 0;
}

void TxAnimeProgressDialog::SetCaption(const QString& text) {
    Caption = text;
    if (form_) form_->setWindowTitle(text);
}

void TxAnimeProgressDialog::SetInfoLabel(const QString& text) {
    if (QThread::currentThread() != thread()) {
        OnWindowThread([&] { SetInfoLabel(text); });
        return;
    }
    InfoLabel = text;
    if (!label_) return;
    label_->setText(text);
    form_->repaint();
    SettleWindow(1);
}

void TxAnimeProgressDialog::Arrange() {
    auto s = [this](int v) { return int(v * scale_ + 0.5); };
    QDialog* f = form_;
    indicator_->setGeometry(s(20), s(16), s(32), s(32));
    const bool hasAnimation = CommonAVI || (!AviFile.isEmpty() && QFile::exists(AviFile));
    if (!hasAnimation) AviFile.clear();
    indicator_->setVisible(hasAnimation);

    // A line as the label draws it: some faces (Noto Sans CJK) draw it taller than their metrics' height.
    const int lineHeight = qMax(QFontMetrics(f->font()).height(), label_->sizeHint().height());
    if (LabelPosition == TxLabelPosition::xlpRight)
        label_->setGeometry(s(60), s(24), s(300), lineHeight);
    else
        label_->setGeometry(s(20), s(52), s(300), lineHeight);
    if (!CancelBtnShow) {
        const int half = f->height() / 2;
        label_->move(label_->x(), LabelPosition == TxLabelPosition::xlpRight ? half - s(8) : half + s(20));
        indicator_->move(indicator_->x(), half - s(20));
    }
    AnimeActive = hasAnimation;
    if (hasAnimation)
        indicator_->Start();
    else
        indicator_->Stop();
}

void TxAnimeProgressDialog::SetAviFile(const QString& file) {
    AviFile = file;
    if (form_) Arrange();
}

void TxAnimeProgressDialog::SetCommonAVI(bool on) {
    CommonAVI = on;
    if (form_) Arrange();
}

void TxAnimeProgressDialog::SetLabelPosition(TxLabelPosition position) {
    LabelPosition = position;
    if (form_) Arrange();
}

void TxAnimeProgressDialog::SetAnimeActive(bool on) {
    AnimeActive = on;
    if (!indicator_) return;
    if (on && indicator_->isVisible())
        indicator_->Start();
    else
        indicator_->Stop();
}

}  // namespace rendo
