#pragma once
#include <ostream>
#include <string>
#include <string_view>

namespace rendo {

//! The programs hold every text in UTF-8; a terminal under a locale of another character set
//! (ja_JP.eucJP, ja_JP.SJIS) reads its own. This turns a text into the bytes such a terminal shows.
class TConsoleCharset {
public:
    //! `codeset` as nl_langinfo(CODESET) names it. UTF-8, the C locale's ASCII and a codeset the
    //! converter does not know leave texts as they are.
    explicit TConsoleCharset(const std::string& codeset);
    ~TConsoleCharset();
    TConsoleCharset(const TConsoleCharset&) = delete;
    TConsoleCharset& operator=(const TConsoleCharset&) = delete;

    //! False when texts pass unchanged.
    bool Converts() const { return converts_; }
    //! `utf8` in the codeset: a character it lacks as its nearest form there, else '?'; bytes that
    //! are no UTF-8 (a file name typed in the locale's own encoding) pass as they are.
    std::string Shown(std::string_view utf8) const;
    //! True when every character has its own form in the codeset.
    bool CanShow(std::string_view utf8) const;

private:
    struct Impl;
    Impl* impl_ = nullptr;
    bool converts_ = false;
};

//! The codeset of the user's locale for characters (LC_ALL, LC_CTYPE, LANG), asked without
//! changing the program's own locale; "" when the locale is not installed.
std::string UserCodeset();

//! The converter for the user's locale, made on first use.
const TConsoleCharset& UserConsole();

//! Makes std::cout, std::cerr and std::clog write in the user's codeset. Idempotent.
void UseConsoleCharset();
//! True once UseConsoleCharset has turned the streams to a codeset other than UTF-8.
bool ConsoleConverts();
//! Standard output without the conversion, for what is read by programs rather than people: CSV
//! with its BOM and JSON are UTF-8 whatever the terminal's set.
std::ostream& StdoutAsIs();

//! `utf8` as UserConsole shows it: for text written past the streams (a prompt on /dev/tty).
std::string ForConsole(std::string_view utf8);

}  // namespace rendo
