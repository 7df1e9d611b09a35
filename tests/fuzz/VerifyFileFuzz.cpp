// --verify's reader on any bytes: it ends with the figures or one fault that is safe to print and
// names a real place or none, the same whether the bytes come from memory or from a file; and what
// the XML writer takes (an input starting with 0x01: texts cut at NUL bytes) always reads back as
// it was written.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Cp932.h"
#include "FiguresText.h"
#include "FuzzSupport.h"
#include "IntermediateFileCheck.h"
#include "TXmlSaveDoc.h"

using namespace rendo;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadBytes(const std::string& bytes) {
    const TFileVerdict v = VerifyIntermediateFile(bytes);
    Check(v.readError.empty());
    Check(v.ok == v.fault.empty());
    Check(v.ok || v.figures.empty());
    Check(ShownInTerminal(v.fault) == v.fault);
    Check(!v.fault.starts_with("line -") && !v.fault.starts_with("line 0"));
    if (v.ok)
        for (TFiguresFormat format : {TFiguresFormat::Text, TFiguresFormat::Csv, TFiguresFormat::Json})
            (void)FormatFigures(v.figures, format);

    const std::string path = fuzz::PrivateFolder() + "/verify.xml";
    fuzz::WriteFile(path, bytes);
    const int fd = open(path.c_str(), O_RDONLY);
    Check(fd >= 0);
    const TFileVerdict fromFile = VerifyIntermediateFile(fd);
    close(fd);
    Check(fromFile.ok == v.ok && fromFile.fault == v.fault && fromFile.figures.size() == v.figures.size());
}

//! The texts as the client's name and the accounts' and sub-accounts' names of a file the writer
//! builds; whatever it takes, the reader gives back.
void RoundTrip(std::string_view rest) {
    std::vector<std::string> texts;
    for (size_t nul; (nul = rest.find('\0')) != std::string_view::npos; rest.remove_prefix(nul + 1))
        texts.emplace_back(rest.substr(0, nul));
    texts.emplace_back(rest);
    for (std::string& t : texts)
        if (t.empty()) t = "x";  // the export never writes an empty name
    TXmlSaveDoc xml("1.0", "Shift_JIS", "");
    std::vector<std::pair<std::string, int>> written;  // name, and 0 for an account, 1 for a sub-account
    try {
        auto system = xml.AddNode(xml.CreateRootNode("REPORT", ""), "SYSTEM");
        for (const char* name : {"GYOUMUPREFIX", "VERSION", "FUNCTIONID", "CONNECTEDPROGRAMVER", "PROGRAMNAME", "PROGRAMVER"})
            xml.AddTextNode(system, name, std::string(name) == "GYOUMUPREFIX" ? "UG13" : texts[0]);
        auto basic = xml.AddNode(nullptr, "BASIC");
        xml.AddTextNode(basic, "KOMONSAKINAME", texts[0]);
        xml.AddTextNode(basic, "JIGYOUNENDOFROM", "20240401");
        xml.AddTextNode(basic, "JIGYOUNENDOTO", "20250331");
        auto data = xml.AddNode(nullptr, "DATA");
        TXmlSaveDoc::Node account = nullptr;
        int accounts = 0, subs = 0;
        for (size_t i = 1; i < texts.size(); ++i) {
            const bool sub = account != nullptr && (texts[i].size() & 1);
            const std::string prefix = sub ? "HOJYOKAMOKU" : "KANJYOKAMOKU";
            auto node = xml.AddNode(sub ? account : data, prefix, "Count", std::to_string(sub ? ++subs : ++accounts));
            if (!sub) {
                account = node;
                subs = 0;
            }
            xml.AddTextNode(node, prefix + "_CODE", std::to_string(i));
            xml.AddTextNode(node, prefix + "_NAME", texts[i]);
            xml.AddTextNode(node, prefix + "_ZANDAKA", "-" + std::to_string(i));
            written.emplace_back(texts[i], sub ? 1 : 0);
        }
    } catch (const EncodingError&) {
        return;  // a text the file cannot hold: refused, nothing is written
    }
    const TFileVerdict v = VerifyIntermediateFile(xml.SaveToBytes());
    Check(v.ok);
    Check(v.clientName == texts[0]);
    size_t at = 0;
    for (const TAccountFigure& a : v.figures) {
        Check(at < written.size() && written[at++] == std::make_pair(a.name, 0));
        for (const TSubFigure& s : a.subs) Check(at < written.size() && written[at++] == std::make_pair(s.name, 1));
    }
    Check(at == written.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.empty() && bytes[0] == '\x01')
        RoundTrip(bytes.substr(1));
    else
        ReadBytes(std::string(bytes));
    return 0;
}
