#pragma once
#include "CalcEnv.h"
#include "EngineDatabase.h"

namespace rendo {

//! Captions of the profit lines from the company database's ACCTOTALNAME, read in its default
//! transaction; the group and the mask are statement parameters.
class TDbTotalCaptions : public ITotalCaptions {
public:
    explicit TDbTotalCaptions(const TEngineDatabase& db) : db_(db) {}
    //! Commits the default transaction when a lookup started it.
    ~TDbTotalCaptions() override;
    TDbTotalCaptions(const TDbTotalCaptions&) = delete;
    TDbTotalCaptions& operator=(const TDbTotalCaptions&) = delete;

    std::optional<TTotalCaption> Find(const std::string& kgroup) override;
    //! Each lookup in a transaction of its own; a failure is reported under "合計名称読込" and
    //! gives no caption.
    std::optional<TTotalCaption> FindForMask(int mask, const std::string& kgroup) override;

private:
    const TEngineDatabase& db_;
    bool startedHere_ = false;
};

}  // namespace rendo
