#pragma once
#include <string>

namespace rendo {

//! The operator's password, never from the command line: the first line of `passwordFile` when
//! given, else the environment variable RENDO_PASSWORD, else asked on the terminal without echo.
//! Throws std::runtime_error saying where it looked when there is none. The password is kept out of
//! the string object itself (see kSecretCapacity), so the caller's WipeText leaves no copy.
std::string ReadOperatorPassword(const std::string& passwordFile);

}  // namespace rendo
