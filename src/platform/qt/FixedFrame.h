#pragma once

class QWidget;

namespace rendo {

//! Asks the window manager for the frame of a window of one size: title, window menu and close box,
//! moved and closed but never resized, maximised or minimised. Qt's own hints on X leave resizing
//! allowed, and some window managers answer that with a maximise box. To be called when the window
//! is about to be shown; nothing happens off X.
void AskFixedFrame(QWidget* window);

}  // namespace rendo
