/*
 * Installs the data check and data information links, and removes them by resetting both to empty.
 */
#include "SelectionLinks.h"

#include "DataCheck.h"
#include "FrameHooks.h"
#include "TDataInfomation.h"

namespace rendo {

void InstallSelectionLinks() {
    InstallDataInfoLink();
    FrameHooks().DataCheck = CheckDataSet;
}

void RemoveSelectionLinks() {
    FrameHooks().DataCheck = nullptr;
    DataInfoLink() = TDataInfoLink{};
}

}  // namespace rendo
