#pragma once
#include <functional>
#include <optional>
#include <string>

#include "TAccInf.h"

namespace rendo {

//! A caption row of ACCTOTALNAME as the profit lines use it.
struct TTotalCaption {
    std::string PLUSNAME;
    std::string MINUSNAME;
    int32_t MODIFY = 0;  // 1: MINUSNAME for a negative figure
};

//! Where the calculation finds the captions of its profit lines (the company database in the
//! program). Group codes are passed as values, never spliced into a statement.
class ITotalCaptions {
public:
    virtual ~ITotalCaptions() = default;
    //! The caption row of a group; nothing when there is none. Database failures pass to the caller.
    virtual std::optional<TTotalCaption> Find(const std::string& kgroup) = 0;
    //! The caption row of a group among the rows of the business categories `mask` (medical chart).
    //! Failures are reported by the implementation and give nothing.
    virtual std::optional<TTotalCaption> FindForMask(int mask, const std::string& kgroup) = 0;
};

//! What the calculation reads besides the balance table.
struct TCalcEnv {
    const TACCINF& accInf;
    int tegataSousai = 0;  // system setting "決算書手形相殺区分": offset bills in the statements
    int kingakuPlus = 0;   // operator setting: append "金額" to profit captions
    ITotalCaptions* captions = nullptr;  // none: the captions stay as loaded
    //! An error box for a setting the calculation cannot do without; none: nothing is said.
    std::function<void(const std::string& text)> showError{};
};

}  // namespace rendo
