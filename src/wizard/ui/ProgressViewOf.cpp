/*
 * Wraps a progress dialog in the three callbacks of TProgressView, each running its dialog call
 * through OnWindowThread. The callbacks hold `dialog` by reference, so it must outlive the view.
 */
#include "ProgressViewOf.h"

#include "BusyWork.h"
#include "TxAnimeProgressDialog.h"

namespace rendo {

TProgressView ProgressViewOf(TxAnimeProgressDialog& dialog, QWidget* owner, const std::string& animationFile) {
    TProgressView view;
    // Caption and info are set anew on each Open.
    view.Open = [&dialog, owner, animationFile](const std::string& caption, const std::string& info) {
        OnWindowThread([&] {
            dialog.Caption = QString::fromStdString(caption);
            dialog.InfoLabel = QString::fromStdString(info);
            dialog.CommonAVI = false;
            dialog.AviFile = QString::fromStdString(animationFile);
            dialog.CancelBtnShow = false;
            dialog.Open(owner);
        });
    };
    view.StopAnimation = [&dialog] { OnWindowThread([&] { dialog.SetAnimeActive(false); }); };
    view.Close = [&dialog] { OnWindowThread([&] { dialog.Close(); }); };
    return view;
}

}  // namespace rendo
