#pragma once
#include "ProgressView.h"

class QWidget;

namespace rendo {

class TxAnimeProgressDialog;

//! A progress view that shows `dialog` over `owner` with the standard busy indicator and no cancel
//! button, safe to use from work under RunBusy.
TProgressView ProgressViewOf(TxAnimeProgressDialog& dialog, QWidget* owner);

}  // namespace rendo
