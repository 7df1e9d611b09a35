#pragma once
#include "MessageBox.h"

class QString;

namespace rendo {

//! The message boxes as windows: the icon of the kind, Japanese button captions, OK or Yes as the
//! default button, Cancel or No on ESC, and the application title as caption unless one is given.
//! Boxes asked for from a worker thread are shown by the main thread while the worker waits.
class QtMessageBoxes : public IMessageBoxes {
public:
    MsgButton Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons,
                   const std::string& caption = {}) override;
    void ShowFacts(MsgKind kind, const std::string& caption, const std::vector<std::pair<std::string, std::string>>& facts,
                   const std::string& alert) override;
};

//! The application's title: the caption of every box that is given none. Kept apart from Qt's
//! application display name, which the platform would append to the caption of every window.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

//! The caption of a message box button ("はい(&Y)", "キャンセル", ...).
QString ButtonCaption(MsgButton button);

//! A text whose "\r" (and "\r\n") are line breaks, as a window shows it; trailing breaks dropped.
QString DisplayText(const std::string& text);

}  // namespace rendo
