#pragma once
// Internal to the access layer: the process-wide entry points of the Firebird client library and
// the translation of its status vectors into EFbError.
#include <firebird/Interface.h>

#include <string>

#include "FbError.h"
#include "FbRef.h"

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

//! Ends a held interface with a call that frees it on success (detach, dropDatabase, commit,
//! rollback). A failure is raised as EFbError and the interface stays held, as the server keeps it.
template <class T, class EndCall>
void End(Ref<T>& ref, EndCall end) {
    Status st;
    try {
        end(ref.Get(), st.get());
        ref.Disown();
    } catch (const Firebird::FbException& e) {
        throw MakeError(e);
    }
}

//! Ends a held interface as End does, but never fails: when the call fails, as it does once the
//! server is gone, our own reference is released instead. Either way it is no longer held.
//! It builds no error from the failure: it also runs from destructors of objects that outlive
//! main, when the text converters an error needs may already be gone.
template <class T, class EndCall>
void EndOrRelease(Ref<T>& ref, EndCall end) noexcept {
    if (!ref) return;
    Status st;
    try {
        end(ref.Get(), st.get());
        ref.Disown();
    } catch (...) {
    }
    ref.Reset();
}

//! Held around every call that hands the library a file name (an attachment to a database or a
//! service, a service action). The library converts file names between UTF-8 and the character set
//! of the calling thread's locale, which is plain ASCII in a program that never set one and EUC-JP
//! under such a locale: a folder named in Japanese is then refused, or another file is named. Our
//! names are UTF-8, as the file system's are; for the call the thread's locale says so too.
class TUtf8FileNames {
public:
    TUtf8FileNames();
    ~TUtf8FileNames();
    TUtf8FileNames(const TUtf8FileNames&) = delete;
    TUtf8FileNames& operator=(const TUtf8FileNames&) = delete;

private:
    void* previous_ = nullptr;  // the thread's locale before (a locale_t)
};

//! The engine in this process keeps the converter of the first file name it is given, in whichever
//! thread: a service action converts its names in a thread of the engine's own, outside any
//! TUtf8FileNames. Called before a service of the engine in this process is used, it makes sure
//! that the first conversion was one of ours. Once per process; nothing happens after the first.
void SettleEmbeddedFileNames();

//! The client configuration that every attachment to a server asks for (a database's or the
//! service manager's): the login is proven with Srp, which sends nothing a listener could log on
//! with, and everything after the logon is encrypted. The library's defaults would also answer a
//! server that asks for Legacy_Auth with the login's password hash, and talk in the clear.
inline constexpr const char* kServerAttachConfig = "AuthClient = Srp256, Srp\nWireCrypt = Required";

//! The error of an attachment to `server`, marked with the server when it failed because the
//! server offers no Srp logon or no wire encryption (the library only says that the logon
//! failed); any other error as it came.
EFbError InsecureServerRefusal(const EFbError& error, const std::string& server);
bool IsInsecureServerRefusal(const EFbError& error, const std::string& server);

//! Decodes a text that the server sent in the connection character set (or the file system's).
std::string DecodeServerText(const std::string& bytes);
//! True when `s` is well-formed UTF-8 (plain ASCII included).
bool IsValidUtf8(const std::string& s);

}  // namespace rendo::fb
