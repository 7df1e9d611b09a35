#pragma once
#include <cstdint>
#include <string>

namespace rendo {

//! State codes of a data set, as its data information file and the data list keep them.
enum TDataStatus : uint8_t {
    dsNoInfo = 0,  // the database was not reachable
    dsFree = 1,
    dsInUse = 2,
    dsDataLock = 3,
    dsSaving = 4,
    dsRestoring = 5,
    dsCopying = 6,
    dsPasting = 7,
    dsDeleting = 8,
    dsCreating = 9,
    dsDamaged = 10,
};

//! Shared state of a data set kept in a shared folder and of its working copy.
enum TShareStatus : uint8_t { ssNotTaken = 1, ssTaken = 2 };

//! Name of a state code as the selection screens show it ("使用中", ...).
std::string DataStatusName(int status);

//! A data set's description of itself: its state and a summary of its contents.
struct TDataInfomationRec {
    int Status = dsFree;  // kept wide so that an unknown code read from a file stays unknown
    int32_t OpCode = 0;  // operator holding the state (0 = none)
    std::string OpName;
    int ShareStatus = ssNotTaken;
    int32_t ShareOpCode = 0;  // operator who took the shared data
    std::string ShareOpName;
    int32_t UpdateLock = 0;  // DATALOCK of ACCDEF1
    std::string DataListName;
    std::string Code;
    int32_t DataKbn = 0;  // data type
    int32_t CodeKbn = 0;  // code type
    std::string Shougou;
    std::string Kana;
    int32_t Nendo = 0;
    std::string Kishu;   // "yyyy/mm/dd"
    std::string Kimatu;  // "yyyy/mm/dd"
    int32_t Tanto = 0;
    int32_t Siten = 0;     // branches used
    int32_t SitenCnt = 0;  // branches with a code
    int32_t Bumon = 0;     // departments used
    int32_t BumonCnt = 0;  // departments with a code
    int32_t Siwake = 0;       // valid journal entries
    int32_t TotalSiwake = 0;  // all journal entries
    int32_t VerMajor = 0;
    int32_t VerMinor1 = 0;
    int32_t VerMinor2 = 0;
    std::string VerText;  // product version name
    int GassanKbn = 0;
    int32_t UseMyNumber = 0;

    bool operator==(const TDataInfomationRec&) const = default;
};

//! The record as a fresh data set has it: free, not taken, everything else empty.
inline void InitRec(TDataInfomationRec& rec) { rec = TDataInfomationRec{}; }

}  // namespace rendo
