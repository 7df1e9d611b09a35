#pragma once
#include <optional>
#include <string>

namespace rendo {

//! Named mutual exclusion between the processes of this computer, the way the accounting product
//! and its neighbours tell each other that they run. A mutex is the lock file "mutex-<name>" in
//! RuntimeDir(), held with an exclusive flock for as long as its owner lives; the kernel drops the
//! lock when the owner ends, however it ends. Lock files are never removed: removing one while
//! another process opens it would let two owners hold "the same" mutex. Lock files are never
//! reached through a link. Both functions pass on the std::system_error of RuntimeDir().

//! Whether a process (this one included) holds the mutex `name`.
bool NamedMutexExists(const std::string& name);

//! An owned named mutex, released when the object is destroyed.
class NamedMutex {
public:
    //! Takes the mutex `name`; nothing when another owner holds it. Throws std::system_error naming
    //! the lock file when it cannot be created (for instance an unwritable runtime folder).
    static std::optional<NamedMutex> TryCreate(const std::string& name);

    ~NamedMutex();
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    const std::string& Name() const { return name_; }

private:
    NamedMutex(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}

    std::string name_;
    int fd_ = -1;
};

}  // namespace rendo
