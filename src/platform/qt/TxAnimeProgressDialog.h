#pragma once
#include <atomic>
#include <functional>

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;

namespace rendo {

class TBusyIndicator;

enum class TxLabelPosition { xlpRight, xlpBottom };

//! The small window shown while the program works without the user: a moving busy indicator and
//! one line of text, its owner disabled until it closes, and a cancel button when the work can be
//! stopped. Reused for every phase; the window itself is made anew at every Open and freed at every
//! Close. ESC and the close box never take it away before the work is done: they ask to cancel
//! when it can be cancelled, else nothing.
class TxAnimeProgressDialog : public QObject {
    Q_OBJECT
public:
    explicit TxAnimeProgressDialog(QObject* parent = nullptr);
    //! A window with the standard indicator, `caption`, `info` and a cancel button when `cancelButton`.
    TxAnimeProgressDialog(const QString& caption, const QString& info, bool cancelButton, QObject* parent = nullptr);
    //! Enables the owner again when the window is still open.
    ~TxAnimeProgressDialog() override;

    QString Caption;
    QString InfoLabel;
    TxLabelPosition LabelPosition = TxLabelPosition::xlpRight;
    bool CommonAVI = false;  // play the standard indicator even without a file
    QString AviFile;         // the indicator is shown when this file exists
    bool AnimeActive = false;
    bool CancelBtnShow = true;
    //! When set, the window is shown modally and this runs inside it; what it throws is thrown again by Open.
    std::function<void()> OnShow;
    std::function<void()> OnClose;

    void Open(QWidget* owner);
    int Close();
    bool IsOpen() const { return form_ != nullptr; }
    QDialog* Form() const { return form_; }
    QWidget* ParentHandle() const { return owner_; }
    //! Safe to ask from work under RunBusy, between its steps.
    bool CancelRequested() const { return cancelRequested_; }

    void SetCaption(const QString& text);
    //! Safe to call from work under RunBusy.
    void SetInfoLabel(const QString& text);
    void SetAnimeActive(bool on);
    //! These three change an open window at once, as setting them before Open would have.
    void SetAviFile(const QString& file);
    void SetCommonAVI(bool on);
    void SetLabelPosition(TxLabelPosition position);

private:
    //! Shows the animation of AviFile or CommonAVI (a missing file is cleared) and places the text
    //! and the animation by LabelPosition and CancelBtnShow.
    void Arrange();

    QPointer<QDialog> form_;
    QPointer<QWidget> owner_;
    QLabel* label_ = nullptr;
    TBusyIndicator* indicator_ = nullptr;
    std::atomic<bool> cancelRequested_{false};
    double scale_ = 1.0;
};

}  // namespace rendo
