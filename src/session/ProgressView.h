#pragma once
#include <functional>
#include <string>

namespace rendo {

//! Where the road shows that it is busy: the wizard opens its progress window, a program without a
//! window leaves the slots empty. Every slot may be empty.
struct TProgressView {
    std::function<void(const std::string& caption, const std::string& info)> Open;
    //! Called before a failure is shown, so that nothing moves behind the message.
    std::function<void()> StopAnimation;
    std::function<void()> Close;
};

//! Opens the view for a scope and closes it on every way out.
class TProgressScope {
public:
    TProgressScope(const TProgressView& view, const std::string& caption, const std::string& info) : view_(view) {
        if (view_.Open) view_.Open(caption, info);
    }
    ~TProgressScope() {
        if (view_.Close) view_.Close();
    }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

    void StopAnimation() const {
        if (view_.StopAnimation) view_.StopAnimation();
    }

private:
    const TProgressView& view_;
};

}  // namespace rendo
