#pragma once

namespace rendo {

//! Gives the constructing thread its own copy of a process-wide record until it is destroyed:
//! the record's accessor returns Current() when there is one. Threads that export data sets side
//! by side each choose and open their own data set, which the rest of the road finds in the
//! process-wide records; this keeps them from overwriting each other's.
template <class T>
class TThreadOwnRecord {
public:
    explicit TThreadOwnRecord(const T& start) : own_(start), previous_(Slot()) { Slot() = &own_; }
    ~TThreadOwnRecord() { Slot() = previous_; }
    TThreadOwnRecord(const TThreadOwnRecord&) = delete;
    TThreadOwnRecord& operator=(const TThreadOwnRecord&) = delete;

    //! The calling thread's own record; nullptr when it uses the process-wide one.
    static T* Current() { return Slot(); }

private:
    static T*& Slot() {
        thread_local T* slot = nullptr;
        return slot;
    }

    T own_;
    T* previous_;
};

}  // namespace rendo
