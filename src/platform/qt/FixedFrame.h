#pragma once

#include <QSize>

class QScrollArea;
class QWidget;

namespace rendo {

//! Asks the window manager for the frame of a window of one size: title, window menu and close box,
//! moved and closed but never resized, maximised or minimised. Qt's own hints on X leave resizing
//! allowed, and some window managers answer that with a maximise box. To be called when the window
//! is about to be shown; nothing happens off X.
void AskFixedFrame(QWidget* window);

//! Moves what `window` shows (its layout, built already) into a scroll area that fills the window.
//! The area shows scroll bars only when the window is given less room than its contents need,
//! which only a screen too small for the window does.
QScrollArea* ScrollContents(QWidget* window);

//! The size `window` may take for contents that need `need`: all of it where the available area
//! of its screen has room for it and the window manager's frame, else as much as there is, with
//! room for the scroll bar the contents then need across the other way.
QSize SizeWithinScreen(const QWidget* window, QSize need);

//! Puts `window` in the middle of the available area of its screen, its frame within that area.
void CentreWithinScreen(QWidget* window);

//! A window of one size with a fixed border: whenever it is shown or its contents change, the size
//! its font and texts need (at least `designed`, the size it was drawn at), within the screen, and
//! fixed there; the window manager offers no resizing or maximising. To be called once the
//! window's layout is built; its contents go into a scroll area (ScrollContents).
void FixBorder(QWidget* window, QSize designed = {});

//! Sizes a window of FixBorder again at once, for contents that have just changed.
void FitFixedBorder(QWidget* window);

}  // namespace rendo
