#include "SingleInstance.h"

#include <exception>

#include "MessageBox.h"

namespace rendo {
namespace {

std::optional<NamedMutex> Refuse(const char* text) {
    ShowMessage(MsgKind::Information, text);
    return std::nullopt;
}

}  // namespace

std::optional<NamedMutex> CheckSingleInstance() {
    if (NamedMutexExists(kAccountingMutex))
        return Refuse("テッサー財務が起動しています。同時に起動することは出来ません。");
    if (NamedMutexExists(kAccountingToolsMutex))
        return Refuse("テッサー財務ツールが起動しています。同時に起動することは出来ません。");
    // Testing and then taking our own mutex would let two copies started at the same moment both
    // pass; taking it is the test.
    auto own = NamedMutex::TryCreate(kRendoMutex);
    if (!own) return Refuse("アプリケーションは既に起動しています。");
    return own;
}

std::optional<NamedMutex> TakeSingleInstance(bool& failed) {
    failed = false;
    try {
        return CheckSingleInstance();
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, e.what());
        failed = true;
        return std::nullopt;
    }
}

}  // namespace rendo
