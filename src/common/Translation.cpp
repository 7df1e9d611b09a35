#include "Translation.h"

#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "ConsoleText.h"

namespace rendo {
namespace {

namespace fs = std::filesystem;

//! A locale folder that holds a catalogue of this domain in some language.
bool HoldsCatalogue(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (fs::is_regular_file(it->path() / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo"), ec)) return true;
    return false;
}

}  // namespace

// A translation that the terminal's character set cannot show is no use there: the English text
// says the same and every terminal shows it.
const char* Tr(const char* english) {
    const char* translated = dgettext(kTextDomain, english);
    if (translated == english || !ConsoleConverts()) return translated;
    static std::mutex lock;
    static std::unordered_map<const char*, bool> shown;  // the catalogue's texts stay where they are
    const std::lock_guard guard(lock);
    auto [it, added] = shown.try_emplace(translated, false);
    if (added) it->second = UserConsole().CanShow(translated);
    return it->second ? translated : english;
}

// Asked of the catalogue itself, so that it agrees with every other text: LANGUAGE or LC_ALL may
// choose English under a Japanese LANG.
std::string UserLanguage() {
    /* TRANSLATORS: the language code of this catalogue */
    return Tr("en");
}

std::string Fill(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t n = i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '1') : args.size();
        if (text[i] == '%' && n < args.size() && n < 9) {
            out += args.begin()[n];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void UseUserLanguage(const std::string& programFolder) {
    std::setlocale(LC_MESSAGES, "");
    // The texts are UTF-8 whatever the locale's character set, as every other text of the programs;
    // the console streams turn them into the terminal's (UseConsoleCharset).
    bind_textdomain_codeset(kTextDomain, "UTF-8");
    for (const char* relative : {"../share/locale", "../../share/locale"}) {
        const fs::path folder = fs::path(programFolder) / relative;
        if (HoldsCatalogue(folder)) {
            bindtextdomain(kTextDomain, folder.lexically_normal().c_str());
            return;
        }
    }
}

}  // namespace rendo
