// The data information file reader on any bytes: a file that is not CP932 reads as the defaults and
// is never overwritten; any other reads as a record that the program can write back and read again
// unchanged.

#include <cstdlib>

#include "Cp932.h"
#include "DataInfoFile.h"
#include "FuzzSupport.h"

using namespace rendo;

namespace {

//! The reader takes one pair of quotes off a value, as the platform's reader does, so a value
//! still in quotes after that reads differently from what was written. So does a value that
//! begins or ends with a blank or a tab (it came quoted): values are written as they stand, as the
//! platform writes them, and every reader trims them.
bool Stable(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return s.empty() || (!blank(s.front()) && !blank(s.back()));
}

void Same(const std::string& a, const std::string& b) {
    if (Stable(a) && a != b) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = fuzz::PrivateFolder();
    fuzz::WriteFile(DataInfoFile(folder), {reinterpret_cast<const char*>(data), size});
    const TDataInfomationRec a = ReadDataInfoFile(folder);
    // A file that is not CP932 text reads as the defaults and is left as it is: nothing can be
    // written into it without losing what the other programs keep there.
    try {
        (void)FromCp932({reinterpret_cast<const char*>(data), size});
    } catch (const EncodingError&) {
        if (WriteDataInfoFile(folder, TDataInfoSection::Both, a)) std::abort();
        return 0;
    }
    if (!WriteDataInfoFile(folder, TDataInfoSection::Both, a)) std::abort();
    const TDataInfomationRec b = ReadDataInfoFile(folder);

    if (a.Status != b.Status || a.OpCode != b.OpCode || a.ShareStatus != b.ShareStatus ||
        a.ShareOpCode != b.ShareOpCode || a.UpdateLock != b.UpdateLock)
        std::abort();
    if (a.OpCode != 0) Same(a.OpName, b.OpName);
    if (a.ShareOpCode != 0) Same(a.ShareOpName, b.ShareOpName);
    for (auto field : {&TDataInfomationRec::DataListName, &TDataInfomationRec::Code, &TDataInfomationRec::Shougou,
                       &TDataInfomationRec::Kana, &TDataInfomationRec::Kishu, &TDataInfomationRec::Kimatu,
                       &TDataInfomationRec::VerText})
        Same(a.*field, b.*field);
    for (auto field : {&TDataInfomationRec::DataKbn, &TDataInfomationRec::CodeKbn, &TDataInfomationRec::Nendo,
                       &TDataInfomationRec::Tanto, &TDataInfomationRec::Siten, &TDataInfomationRec::SitenCnt,
                       &TDataInfomationRec::Bumon, &TDataInfomationRec::BumonCnt, &TDataInfomationRec::Siwake,
                       &TDataInfomationRec::TotalSiwake, &TDataInfomationRec::VerMajor,
                       &TDataInfomationRec::VerMinor1, &TDataInfomationRec::VerMinor2,
                       &TDataInfomationRec::UseMyNumber})
        if (a.*field != b.*field) std::abort();
    if (a.GassanKbn != b.GassanKbn) std::abort();
    return 0;
}
