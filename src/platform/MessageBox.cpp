/*
 * Routes message boxes to one implementation: the calling thread's own if set, else the process's
 * installed one, else a console one built on first use. ShowFacts flattens facts into one text for
 * Show, and the console and scripted implementations choose answers without a person.
 */
#include "MessageBox.h"

#include <algorithm>
#include <iostream>

#include "TerminalText.h"

namespace rendo {
namespace {

ConsoleMessageBoxes& Console() {
    static ConsoleMessageBoxes console;
    return console;
}

IMessageBoxes* current = nullptr;
// thread_local gives each thread its own override, which MessageBoxes checks before current.
thread_local IMessageBoxes* ownOfThread = nullptr;

const char* KindWord(MsgKind kind) {
    switch (kind) {
        case MsgKind::Information: return "情報";
        case MsgKind::Warning: return "警告";
        case MsgKind::Error: return "エラー";
        case MsgKind::Confirmation: return "確認";
    }
    // Reached only for a value outside the enum, which gets an empty word.
    return "";
}

}  // namespace

IMessageBoxes& MessageBoxes() {
    if (ownOfThread) return *ownOfThread;
    return current ? *current : Console();
}

IMessageBoxes* SetMessageBoxes(IMessageBoxes* boxes) {
    IMessageBoxes* previous = current;
    current = boxes;
    return previous;
}

IMessageBoxes* SetThreadMessageBoxes(IMessageBoxes* boxes) {
    IMessageBoxes* previous = ownOfThread;
    ownOfThread = boxes;
    return previous;
}

MsgButton ShowMessage(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons) {
    return MessageBoxes().Show(kind, text, buttons);
}

void IMessageBoxes::ShowFacts(MsgKind kind, const std::string& caption,
                              const std::vector<std::pair<std::string, std::string>>& facts, const std::string& alert) {
    std::string text;
    // Example: facts (A,1) and (B,2) with alert X give "A\r1\rB\r2\r\rX".
    for (const auto& [heading, value] : facts) text += (text.empty() ? "" : "\r") + heading + "\r" + value;
    Show(kind, text + "\r\r" + alert, {MsgButton::Ok}, caption);
}

ConsoleMessageBoxes::ConsoleMessageBoxes(std::ostream& out) : out_(out) {}
ConsoleMessageBoxes::ConsoleMessageBoxes() : out_(std::cerr) {}

MsgButton ConsoleMessageBoxes::Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons,
                                    const std::string& caption) {
    std::string shown = text;
    // Line breaks become newlines and trailing ones are dropped, so each box ends with the single
    // break from endl.
    std::replace(shown.begin(), shown.end(), '\r', '\n');
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    // A box quotes names, folders and server messages as they were stored.
    shown = ShownInTerminal(shown, true);
    out_ << "[" << KindWord(kind) << "]";
    if (!caption.empty()) out_ << " " << ShownInTerminal(caption);
    out_ << " " << shown << std::endl;
    // Yes is preferred over Ok: buttons No, Yes answer Yes; Cancel, Retry answer Cancel, the
    // first; no buttons answer Ok.
    for (MsgButton preferred : {MsgButton::Yes, MsgButton::Ok})
        if (std::find(buttons.begin(), buttons.end(), preferred) != buttons.end()) return preferred;
    return buttons.empty() ? MsgButton::Ok : buttons.front();
}

MsgButton ScriptedMessageBoxes::Show(MsgKind kind, const std::string& text, const std::vector<MsgButton>& buttons,
                                     const std::string& caption) {
    boxes_.push_back({kind, text, buttons, caption});
    // Scripted answers are used in order, each once, whatever buttons the box offers.
    if (next_ < answers_.size()) return answers_[next_++];
    return buttons.empty() ? MsgButton::Ok : buttons.front();
}

}  // namespace rendo
