#include "IntermediateFileCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "Cp932.h"

namespace rendo {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";

struct TFault {
    std::string text;
};

[[noreturn]] void Fail(xmlNodePtr node, const std::string& text) {
    throw TFault{"line " + std::to_string(node ? xmlGetLineNo(node) : 1) + ": " + text};
}

std::string Name(xmlNodePtr node) { return reinterpret_cast<const char*>(node->name); }

std::string Text(xmlNodePtr node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

std::vector<xmlNodePtr> Elements(xmlNodePtr parent) {
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr n = parent->children; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE)
            out.push_back(n);
        else if (n->type == XML_TEXT_NODE && Text(n).find_first_not_of(" \t\r\n") != std::string::npos)
            Fail(n, "text where only elements belong, in " + Name(parent));
    }
    return out;
}

//! The writer escapes every text once more than XML needs; the reader of the file undoes it.
std::string Unescaped(const std::string& text) {
    static const std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&')
            for (const auto& [entity, c] : entities)
                if (std::string_view(text).substr(i, entity.size()) == entity) {
                    out += c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
        if (!replaced) out += text[i++];
    }
    return out;
}

Money Balance(xmlNodePtr node) {
    const std::string text = Text(node);
    if (text.empty()) return Money();
    const size_t digits = text[0] == '-' ? 1 : 0;
    if (text.size() == digits || text.size() - digits > 15 ||
        text.find_first_not_of("0123456789", digits) != std::string::npos)
        Fail(node, Name(node) + " \"" + text + "\" is not a whole number of yen");
    return Money::FromUnits(std::stoll(text));
}

//! The three parts of one counted entry: Count in order, then the code, name and balance elements.
void ReadEntry(xmlNodePtr node, const std::string& prefix, int expected, std::string& code, std::string& name,
               Money& balance, std::vector<xmlNodePtr>& rest) {
    xmlChar* count = xmlGetProp(node, reinterpret_cast<const xmlChar*>("Count"));
    const std::string countText = count ? reinterpret_cast<const char*>(count) : "";
    xmlFree(count);
    if (countText != std::to_string(expected))
        Fail(node, prefix + " Count=\"" + countText + "\" where " + std::to_string(expected) + " follows");
    rest = Elements(node);
    const char* parts[] = {"_CODE", "_NAME", "_ZANDAKA"};
    for (size_t i = 0; i < 3; ++i)
        if (rest.size() <= i || Name(rest[i]) != prefix + parts[i])
            Fail(rest.size() > i ? rest[i] : node, prefix + " " + std::to_string(expected) + " lacks " + prefix + parts[i]);
    code = Text(rest[0]);
    if (code.empty()) Fail(rest[0], prefix + "_CODE is empty");
    name = Unescaped(Text(rest[1]));
    balance = Balance(rest[2]);
    rest.erase(rest.begin(), rest.begin() + 3);
}

//! The first byte that is not CP932, counted from 0; the file is read line by line to find it.
size_t FirstForeignByte(const std::string& bytes) {
    size_t lineStart = 0;
    while (lineStart < bytes.size()) {
        size_t lineEnd = bytes.find('\n', lineStart);
        lineEnd = lineEnd == std::string::npos ? bytes.size() : lineEnd + 1;
        try {
            FromCp932(std::string_view(bytes).substr(lineStart, lineEnd - lineStart));
        } catch (const EncodingError&) {
            for (size_t i = lineStart; i < lineEnd;) {
                const size_t width = IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
                try {
                    FromCp932(std::string_view(bytes).substr(i, width));
                } catch (const EncodingError&) {
                    return i;
                }
                i += width;
            }
            return lineStart;
        }
        lineStart = lineEnd;
    }
    return bytes.size();
}

}  // namespace

TFileVerdict VerifyIntermediateFile(const std::string& bytes) {
    TFileVerdict verdict;
    if (!bytes.starts_with(kDeclaration)) {
        verdict.fault = "line 1: the file does not start with " + std::string(kDeclaration);
        return verdict;
    }
    std::string text;
    try {
        text = FromCp932(bytes);
    } catch (const EncodingError&) {
        const size_t at = FirstForeignByte(bytes);
        const size_t line = 1 + static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n'));
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[at]));
        verdict.fault = "line " + std::to_string(line) + ", byte " + std::to_string(at) + ": " + hex + " is not Shift_JIS (CP932)";
        return verdict;
    }
    // The body is UTF-8 now; the parser must not go back to the declared encoding.
    text.replace(0, kDeclaration.size(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), "intermediate.xml", "UTF-8",
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    if (!doc) {
        const xmlError* error = xmlGetLastError();
        verdict.fault = "line " + std::to_string(error ? error->line : 1) + ": not well-formed XML" +
                        (error && error->message ? std::string(": ") + error->message : "");
        while (!verdict.fault.empty() && verdict.fault.back() == '\n') verdict.fault.pop_back();
        return verdict;
    }
    try {
        if (doc->intSubset) Fail(reinterpret_cast<xmlNodePtr>(doc->intSubset), "a document type has no place here");
        xmlNodePtr root = xmlDocGetRootElement(doc.get());
        if (!root || Name(root) != "REPORT") Fail(root, "the document element is not REPORT");
        const std::vector<xmlNodePtr> sections = Elements(root);
        const char* expected[] = {"SYSTEM", "BASIC", "DATA"};
        for (size_t i = 0; i < 3; ++i)
            if (sections.size() <= i || Name(sections[i]) != expected[i])
                Fail(sections.size() > i ? sections[i] : root, std::string("REPORT lacks ") + expected[i] +
                                                                  (i > 0 ? std::string(" after ") + expected[i - 1] : ""));
        if (sections.size() > 3) Fail(sections[3], Name(sections[3]) + " after DATA");
        for (xmlNodePtr n : Elements(sections[1]))
            if (Name(n) == "KOMONSAKINAME") verdict.clientName = Unescaped(Text(n));

        int accountCount = 0;
        for (xmlNodePtr accountNode : Elements(sections[2])) {
            if (Name(accountNode) != "KANJYOKAMOKU") Fail(accountNode, Name(accountNode) + " in DATA");
            TAccountFigure account;
            std::vector<xmlNodePtr> subs;
            ReadEntry(accountNode, "KANJYOKAMOKU", ++accountCount, account.code, account.name, account.balance, subs);
            int subCount = 0;
            for (xmlNodePtr subNode : subs) {
                if (Name(subNode) != "HOJYOKAMOKU") Fail(subNode, Name(subNode) + " in KANJYOKAMOKU");
                TSubFigure sub;
                std::vector<xmlNodePtr> rest;
                ReadEntry(subNode, "HOJYOKAMOKU", ++subCount, sub.code, sub.name, sub.balance, rest);
                if (!rest.empty()) Fail(rest.front(), Name(rest.front()) + " in HOJYOKAMOKU");
                account.subs.push_back(std::move(sub));
            }
            verdict.figures.push_back(std::move(account));
        }
    } catch (const TFault& fault) {
        verdict.fault = fault.text;
        verdict.figures.clear();
        return verdict;
    }
    verdict.ok = true;
    return verdict;
}

}  // namespace rendo
