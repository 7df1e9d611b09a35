#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace rendo {

//! The message catalogues' domain: rendo.mo in <locale folder>/<language>/LC_MESSAGES.
inline constexpr const char* kTextDomain = "rendo";

//! The command-line programs' own text `english` in the user's language: the Japanese catalogue's
//! under a Japanese locale, `english` itself otherwise. The wizard's prescribed texts never come here.
const char* Tr(const char* english);

//! The language of the programs' own texts: the code of the catalogue in use ("ja"), "en" without one.
std::string UserLanguage();

//! Marks a text for the catalogue where it is defined; Tr translates it where it is used.
constexpr const char* TrNoop(const char* english) { return english; }

//! `text` with %1, %2, ... %9 replaced by the arguments in that order, so that a translation may
//! put them where its language wants them.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> args);

//! Takes the language of the user's locale for the programs' own texts and finds the catalogues:
//! beside an installed program (<prefix>/lib/rendo -> <prefix>/share/locale) or in the build tree
//! (build/bin -> build/share/locale). Only the messages' locale changes: numbers, sorting and
//! character classes stay the C library's defaults.
void UseUserLanguage(const std::string& programFolder);

}  // namespace rendo
