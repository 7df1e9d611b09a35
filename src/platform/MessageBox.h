#pragma once
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace rendo {

//! What a message box looks like: its icon and title bar.
enum class MsgKind { Information, Warning, Error, Confirmation };

//! What a floor below the windows has to say, for whoever shows it: its box kind and its text.
struct TMessage {
    MsgKind kind = MsgKind::Information;
    std::string text;
};

//! A button of a message box; also what the user's answer is.
enum class MsgButton { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

//! The standard message dialog. The wizard installs a window implementation, the batch exporter a
//! console one, and tests a scripted one; the code that asks never knows which.
class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    //! Shows `text` ("\r" is a line break) and returns the button pressed.
    virtual MsgButton Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons,
                           const std::string& caption = {}) = 0;
    //! A box of facts, each a heading with its value, followed by an alert that a window shows in
    //! red; answered with OK. Implementations without colour show it as one text: every heading and
    //! value on a line of its own, an empty line, then the alert.
    virtual void ShowFacts(MsgKind kind, const std::string& caption,
                           const std::vector<std::pair<std::string, std::string>>& facts, const std::string& alert);
};

//! The process's message boxes (a console implementation until one is installed): the windows'
//! own boxes, and the reporter of a session that was given none.
IMessageBoxes& MessageBoxes();
//! Installs `boxes` (nullptr restores the console implementation). Returns the previous one.
IMessageBoxes* SetMessageBoxes(IMessageBoxes* boxes);
//! Installs `boxes` for the calling thread alone, before the process's (nullptr: the process's
//! again). Returns the thread's previous one.
IMessageBoxes* SetThreadMessageBoxes(IMessageBoxes* boxes);

//! Shorthand: one box with the given kind and buttons (OK when none are given).
MsgButton ShowMessage(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons = {MsgButton::Ok});

//! Writes every box to standard error and answers with the first button, or with `Yes`/`Ok` when
//! the box offers one: a run without a person at the screen goes on only where that is the default.
//! Another stream than standard error keeps the boxes of one piece of work together.
class ConsoleMessageBoxes : public IMessageBoxes {
public:
    explicit ConsoleMessageBoxes(std::ostream& out);
    ConsoleMessageBoxes();
    MsgButton Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons,
                   const std::string& caption = {}) override;

private:
    std::ostream& out_;
};

//! For tests: records every box and answers from a script (then the first button when it runs out).
class ScriptedMessageBoxes : public IMessageBoxes {
public:
    struct Box {
        MsgKind kind;
        std::string text;
        std::vector<MsgButton> buttons;
        std::string caption;
    };

    explicit ScriptedMessageBoxes(std::vector<MsgButton> answers = {}) : answers_(std::move(answers)) {}
    MsgButton Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons,
                   const std::string& caption = {}) override;

    void Answer(MsgButton b) { answers_.push_back(b); }
    const std::vector<Box>& Boxes() const { return boxes_; }
    void Clear() { boxes_.clear(); }

private:
    std::vector<MsgButton> answers_;
    size_t next_ = 0;
    std::vector<Box> boxes_;
};

//! Installs a box implementation for a scope and restores the previous one after.
class ScopedMessageBoxes {
public:
    explicit ScopedMessageBoxes(IMessageBoxes& boxes) : previous_(SetMessageBoxes(&boxes)) {}
    ~ScopedMessageBoxes() { SetMessageBoxes(previous_); }
    ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
    ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

private:
    IMessageBoxes* previous_;
};

//! Installs a box implementation for the calling thread for a scope: work in the background says
//! nothing on the windows of the thread that shows them.
class ScopedThreadMessageBoxes {
public:
    explicit ScopedThreadMessageBoxes(IMessageBoxes& boxes) : previous_(SetThreadMessageBoxes(&boxes)) {}
    ~ScopedThreadMessageBoxes() { SetThreadMessageBoxes(previous_); }
    ScopedThreadMessageBoxes(const ScopedThreadMessageBoxes&) = delete;
    ScopedThreadMessageBoxes& operator=(const ScopedThreadMessageBoxes&) = delete;

private:
    IMessageBoxes* previous_;
};

}  // namespace rendo
