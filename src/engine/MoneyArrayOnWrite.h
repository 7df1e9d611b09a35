#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "Money.h"

namespace rendo {

//! N amounts that take memory only once one of them is written: a large chart carries thousands of
//! sub-accounts, and most of their figures (budgets, earlier years) stay empty in most runs.
//! Reading an index that was never written gives zero; an index outside 0..N-1 is a caller's fault
//! and throws rather than touch a neighbouring figure.
template <std::size_t N>
class TMoneyArrayOnWrite {
public:
    TMoneyArrayOnWrite() = default;
    TMoneyArrayOnWrite(const TMoneyArrayOnWrite& other) : values_(CopyOf(other.values_)) {}
    TMoneyArrayOnWrite& operator=(const TMoneyArrayOnWrite& other) {
        if (this != &other) values_ = CopyOf(other.values_);
        return *this;
    }
    TMoneyArrayOnWrite(TMoneyArrayOnWrite&&) noexcept = default;
    TMoneyArrayOnWrite& operator=(TMoneyArrayOnWrite&&) noexcept = default;

    Money& operator[](std::size_t i) {
        Check(i);
        if (!values_) values_ = std::make_unique<TValues>();
        return (*values_)[i];
    }
    Money operator[](std::size_t i) const {
        Check(i);
        return values_ ? (*values_)[i] : Money();
    }
    static constexpr std::size_t size() { return N; }
    //! Every amount zero again, and the memory given back.
    void Clear() { values_.reset(); }
    bool Written() const { return values_ != nullptr; }

private:
    using TValues = std::array<Money, N>;
    static std::unique_ptr<TValues> CopyOf(const std::unique_ptr<TValues>& values) {
        return values ? std::make_unique<TValues>(*values) : nullptr;
    }
    static void Check(std::size_t i) {
        if (i >= N) throw std::out_of_range("amount index " + std::to_string(i) + " of " + std::to_string(N));
    }
    std::unique_ptr<TValues> values_;
};

}  // namespace rendo
