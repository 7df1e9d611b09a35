#pragma once
#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace rendo {

class TxAnimeProgressDialog;

//! Runs `work` on a thread of its own while this (the window) thread keeps painting and moving the
//! busy indicators, and returns when the work is done; an exception of the work is thrown again
//! here. Whatever the work shows meanwhile (message boxes, progress windows) the window thread
//! shows, and the work waits for the answer. The cursor is busy meanwhile.
//! With `owner`, the owner takes no input: `progress`, when given, is opened over it (it disables
//! the owner but keeps its own cancel button usable) and closed again after the work; else the
//! owner is disabled. Without an owner, user input waits until the work is done.
//! The database connections are used by one thread at a time: the caller starts no other work meanwhile.
void RunBusy(QWidget* owner, const std::function<void()>& work, TxAnimeProgressDialog* progress = nullptr);

template <class Result>
Result RunBusyFor(QWidget* owner, const std::function<Result()>& work) {
    std::optional<Result> result;
    RunBusy(owner, [&] { result.emplace(work()); });
    return std::move(*result);
}

//! Runs `call` on the window thread and waits for it; directly when called there.
void OnWindowThread(const std::function<void()>& call);

//! True while RunBusy is running work, on any thread.
bool BusyWorkRunning();

}  // namespace rendo
