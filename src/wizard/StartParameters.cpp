#include "StartParameters.h"

#include <charconv>
#include <optional>

#include "CallerWindow.h"
#include "MessageBox.h"
#include "MojiBunkatu.h"

namespace rendo {
namespace {

const char* const kInvalidArguments = "不正な引数が渡されました。\r\rアプリケーションを強制終了します。";

//! A decimal field in the range of T (an optional minus sign, digits, nothing else).
template <typename T>
std::optional<T> DecimalField(const std::string& text) {
    T value{};
    const char* b = text.data();
    const char* e = b + text.size();
    auto [end, ec] = std::from_chars(b, e, value);
    if (text.empty() || ec != std::errc() || end != e) return std::nullopt;
    return value;
}

//! Everything after the third comma. The caller quotes the whole argument, so the path may hold
//! commas of its own; cutting it at the next one would write the file somewhere the caller never
//! looks and still report success.
std::string PathField(const std::string& argument) {
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        pos = argument.find(',', pos);
        if (pos == std::string::npos) return {};
        ++pos;
    }
    return argument.substr(pos);
}

TStartMode Refuse() {
    ShowMessage(MsgKind::Error, kInvalidArguments);
    return TStartMode::Refused;
}

}  // namespace

TStartMode ReadStartParameters(const std::vector<std::string>& arguments, TStartParameters& params) {
    params = {};
    if (arguments.empty()) return TStartMode::StandAlone;
    if (arguments.size() > 1) return Refuse();

    const std::string& argument = arguments[0];
    // Line breaks would separate fields as well; no caller sends them, so they only make the fields
    // ambiguous.
    if (argument.find_first_of("\r\n") != std::string::npos) return Refuse();
    auto window = DecimalField<uint32_t>(GetDelimitedField(argument, ",", 1));
    auto message = DecimalField<uint32_t>(GetDelimitedField(argument, ",", 2));
    auto value = DecimalField<int32_t>(GetDelimitedField(argument, ",", 3));
    if (!window || !message || !value) return Refuse();

    params.CallerWindow = *window;
    params.CallerMessage = *message;
    params.CallerValue = *value;
    params.ExportFileName = PathField(argument);
    if (params.CallerWindow != 0) EnableCallerWindow(params.CallerWindow, false);
    return TStartMode::Called;
}

}  // namespace rendo
