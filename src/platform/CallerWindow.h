#pragma once
#include <cstdint>
#include <string>

namespace rendo {

//! The window of another program that started this one and waits for word back. A window handle
//! names the Unix datagram socket "hwnd-<handle>" in RuntimeDir(), which the calling program creates
//! and reads; each call sends it one text datagram. Like posting to a window that has gone, sending
//! to a socket that is missing or no longer read is not an error: the call returns false and the
//! program carries on.

//! Sends "ENABLE 1" or "ENABLE 0".
bool EnableCallerWindow(uint32_t window, bool enable);
//! Sends "FOREGROUND".
bool BringCallerWindowToFront(uint32_t window);
//! Sends "POST <message> <wparam> <lparam>" in decimal; does not wait for it to be handled.
bool PostCallerMessage(uint32_t window, uint32_t message, int64_t wparam, int64_t lparam);

//! The socket path of a window handle.
std::string CallerWindowSocketPath(uint32_t window);

}  // namespace rendo
