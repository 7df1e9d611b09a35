#pragma once
#include <functional>
#include <string>

#include "FbDatabase.h"
#include "FbError.h"
#include "FbTransaction.h"

namespace rendo {

//! The company database as the engine uses it: the data module's connection with its default and
//! snapshot transactions, its error reporting and the settings it keeps for the statements.
struct TEngineDatabase {
    TFbDatabase* database = nullptr;        // IBDatabaseDAT
    TFbTransaction* transaction = nullptr;  // IBTransactionDAT, the database's default transaction
    TFbTransaction* snapshot = nullptr;     // IBTransactionDATSS, one consistent view for a load
    //! The engine error box and files for a database error, under a title such as "試算表読込".
    std::function<void(const EFbError& error, const std::string& title)> reportEngineError;
    //! An error box.
    std::function<void(const std::string& text)> showError;
    //! An error box whose text starts a new line at every comma.
    std::function<void(const std::string& text)> showCommaMessage;
    //! A company setting of ACCREG (group, code, type word, default), created when missing.
    std::function<std::string(const std::string& group, const std::string& code, const std::string& type,
                              const std::string& defaultValue)>
        getAccReg;
};

}  // namespace rendo
