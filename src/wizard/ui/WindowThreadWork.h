#pragma once
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "ProgressView.h"

class QWidget;

namespace rendo {

class TxAnimeProgressDialog;

//! Runs `work` on a thread of its own while this (the window) thread keeps painting and moving
//! the busy indicator; returns when the work is done and throws what it threw. Whatever the work
//! shows meanwhile (message boxes, progress windows) is shown by the window thread, and the work
//! waits for the answer. The user cannot act on the wizard meanwhile: a progress window keeps it
//! disabled, and the work's own questions are modal.
void RunBusy(const std::function<void()>& work);

template <class Result>
Result RunBusyFor(const std::function<Result()>& work) {
    std::optional<Result> result;
    RunBusy([&] { result.emplace(work()); });
    return std::move(*result);
}

//! Runs `call` on the window thread and waits for it: for work running under RunBusy.
void OnWindowThread(const std::function<void()>& call);

//! A progress view that shows `dialog` over `owner` with the standard busy indicator and no cancel
//! button, safe to use from work under RunBusy.
TProgressView ProgressViewOf(TxAnimeProgressDialog& dialog, QWidget* owner);

}  // namespace rendo
