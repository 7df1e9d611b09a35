#pragma once
#include <utility>

namespace rendo::fb {

//! Owns one reference to an interface of the client library and releases it when it goes.
//! The calls that end an interface (detach, dropDatabase, commit, rollback, close, free) free it
//! themselves when they succeed: Disown() after them (End and EndOrRelease of FbClient.h do), so
//! that a failed call leaves the interface owned and released here.
//! Only the destructor and Reset need the interface's full type, so headers can hold a Ref of a
//! type they merely declare as long as the owning class's constructors and destructor are not
//! defined in the header.
template <class T>
class Ref {
public:
    Ref() noexcept = default;
    explicit Ref(T* p) noexcept : p_(p) {}
    ~Ref() { Reset(); }
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* Get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    //! Releases the interface held (if any) and takes `p`.
    void Reset(T* p = nullptr) noexcept {
        if (p_) p_->release();
        p_ = p;
    }
    //! Forgets the interface without releasing it, for after a call that freed it.
    T* Disown() noexcept { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

}  // namespace rendo::fb
