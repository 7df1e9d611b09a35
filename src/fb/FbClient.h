#pragma once
// Internal to the access layer: the process-wide entry points of the Firebird client library and
// the translation of its status vectors into EFbError.
#include <firebird/Interface.h>

#include <string>

#include "FbError.h"

namespace rendo::fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
//! The dispatcher: picks the embedded engine for a local name and the network client for "host:".
Firebird::IProvider* Provider();

//! A status object of the library, released with its owner.
class Status {
public:
    Status() : status_(Master()->getStatus()), wrapper_(status_) {}
    ~Status() { status_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }
    Firebird::ThrowStatusWrapper* get() { return &wrapper_; }

private:
    Firebird::IStatus* status_;
    Firebird::ThrowStatusWrapper wrapper_;
};

//! Builds our error from a raised status: first error code, SQLCODE and the interpreted text.
EFbError MakeError(const Firebird::IStatus* status);
EFbError MakeError(const Firebird::FbException& e);

//! Decodes a text that the server sent in the connection character set (or the file system's).
std::string DecodeServerText(const std::string& bytes);

}  // namespace rendo::fb
