#pragma once
#include <string>

#include "ProgressView.h"

class QWidget;

namespace rendo {

class TxAnimeProgressDialog;

//! A progress view that shows `dialog` over `owner` with the animation of `animationFile` (none when
//! the file is missing) and no cancel button, safe to use from work under RunBusy.
TProgressView ProgressViewOf(TxAnimeProgressDialog& dialog, QWidget* owner, const std::string& animationFile);

}  // namespace rendo
