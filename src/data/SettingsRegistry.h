#pragma once
#include <string>

#include "RegValue.h"

namespace rendo {

class TDM;

// The typed settings of the open company database. They work on the data module's company
// transaction (started here when not active, committed only when started here) and pass database
// errors on to the caller, which decides what a failure means.

//! ACCREG: the value of (group, code) read with `typeWord`; a missing row is created with the
//! caller's type word and `def`, and `def` is read.
TRegValue GetAccReg(TDM& dm, const std::string& group, const std::string& code, const std::string& typeWord, const std::string& def);
//! ACCREG: updates the row or inserts it; the stored text is formed by the type word.
void PutAccReg(TDM& dm, const std::string& group, const std::string& code, const std::string& typeWord, const TRegValue& value);
void DeleteAccReg(TDM& dm, const std::string& group, const std::string& code);

//! MSD_HOUKOKU: the text of (group, code); a stored empty text keeps the default (one space when
//! there is none); a missing row is created with the default.
std::string GetHoukokuText(TDM& dm, const std::string& group, const std::string& code, const std::string& typeWord,
                           const std::string& def = {});

}  // namespace rendo
