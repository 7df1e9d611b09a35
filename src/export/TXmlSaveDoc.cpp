#include "TXmlSaveDoc.h"

#include <cstdio>
#include <stdexcept>

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include "AtomicFile.h"
#include "Cp932.h"
#include "Cp932XmlOutput.h"
#include "IniFile.h"

namespace rendo {
namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

int AppendToString(void* context, const char* buffer, int len) {
    static_cast<std::string*>(context)->append(buffer, static_cast<size_t>(len));
    return len;
}

}  // namespace

TXmlSaveDoc::TXmlSaveDoc(const std::string& version, const std::string& encoding, const std::string& standalone)
    : doc_(nullptr), encoding_(encoding), cp932_(SameTextAscii(encoding, "Shift_JIS")) {
    if (cp932_) UseCp932ForShiftJisXml();
    int standaloneValue = -1;  // libxml2's "not given"
    if (standalone == "yes")
        standaloneValue = 1;
    else if (standalone == "no")
        standaloneValue = 0;
    else if (!standalone.empty())
        throw std::invalid_argument("XML宣言のstandaloneはyesかnoです: " + standalone);
    doc_ = xmlNewDoc(X(version));
    if (doc_ == nullptr) throw std::bad_alloc();
    // Element and attribute names repeat for every account: a dictionary holds each once.
    doc_->dict = xmlDictCreate();
    if (doc_->dict == nullptr) {
        xmlFreeDoc(doc_);
        throw std::bad_alloc();
    }
    doc_->standalone = standaloneValue;
    if (!encoding.empty()) doc_->encoding = xmlStrdup(X(encoding));
}

TXmlSaveDoc::~TXmlSaveDoc() { xmlFreeDoc(doc_); }

std::string TXmlSaveDoc::EscapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

void TXmlSaveDoc::CheckEncodable(const std::string& text, const std::string& field) const {
    // XML 1.0 has no form for these, not even a character reference: libxml2 would write them as
    // they are, and no parser (the importing product's neither) reads the file that holds one.
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::string what;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", c);
            what = hex;
        } else if (c == 0xEF && (text.compare(i, 3, "\xEF\xBF\xBE") == 0 || text.compare(i, 3, "\xEF\xBF\xBF") == 0)) {
            what = text[i + 2] == '\xBE' ? "U+FFFE" : "U+FFFF";
        } else {
            continue;
        }
        throw EncodingError("XMLに書けない文字(" + what + ")が含まれています: " + field);
    }
    // libxml2 would write such a character as a character reference without a word; the
    // importing product would then show "&#...;" in place of the name. Plain ASCII (element names,
    // codes, amounts: most of a file) always has a CP932 form.
    if (!cp932_ || (IsAsciiText(text) && AsciiStaysInCp932())) return;
    ToCp932(text, field);
}

TXmlSaveDoc::Node TXmlSaveDoc::NewElement(Node parent, const std::string& name) {
    std::string escaped = EscapeXml(name);
    Node node = xmlNewDocNode(doc_, nullptr, X(escaped), nullptr);
    if (node == nullptr) throw std::bad_alloc();
    xmlAddChild(parent, node);
    return node;
}

void TXmlSaveDoc::CheckElement(const std::string& name, const std::string& text, const std::string& attrName,
                               const std::string& attrValue) const {
    CheckEncodable(name, name);
    CheckEncodable(text, name);
    if (attrName.empty()) return;
    CheckEncodable(attrName, name);
    CheckEncodable(attrValue, name + "/@" + attrName);
}

void TXmlSaveDoc::SetAttribute(Node node, const std::string& attrName, const std::string& attrValue) {
    if (attrName.empty()) return;
    // xmlNewProp stores the value as it stands (xmlNewDocProp would parse entity references and
    // undo one level of the escaping).
    if (xmlNewProp(node, X(EscapeXml(attrName)), X(EscapeXml(attrValue))) == nullptr) throw std::bad_alloc();
}

TXmlSaveDoc::Node TXmlSaveDoc::CreateRootNode(const std::string& name, const std::string& namespaceUri) {
    CheckEncodable(name, name);
    CheckEncodable(namespaceUri, name + "/@xmlns");
    Node node = xmlNewDocNode(doc_, nullptr, X(EscapeXml(name)), nullptr);
    if (node == nullptr) throw std::bad_alloc();
    if (!namespaceUri.empty()) {
        xmlNsPtr ns = xmlNewNs(node, X(EscapeXml(namespaceUri)), nullptr);
        if (ns == nullptr) {
            xmlFreeNode(node);
            throw std::bad_alloc();
        }
        xmlSetNs(node, ns);
    }
    xmlNodePtr old = xmlDocSetRootElement(doc_, node);
    if (old != nullptr) xmlFreeNode(old);
    return node;
}

TXmlSaveDoc::Node TXmlSaveDoc::AddNode(Node parent, const std::string& name, const std::string& attrName,
                                       const std::string& attrValue) {
    if (parent == nullptr) parent = xmlDocGetRootElement(doc_);
    if (parent == nullptr) throw std::logic_error("XML文書のルート要素がありません: " + name);
    CheckElement(name, {}, attrName, attrValue);
    Node node = NewElement(parent, name);
    SetAttribute(node, attrName, attrValue);
    return node;
}

void TXmlSaveDoc::AddTextNode(Node parent, const std::string& name, const std::string& text,
                              const std::string& attrName, const std::string& attrValue) {
    if (parent == nullptr) throw std::logic_error("親要素のないテキスト要素です: " + name);
    CheckElement(name, text, attrName, attrValue);
    Node node = NewElement(parent, name);
    // A text node keeps its content as it stands; xmlNodeSetContent would parse the entity
    // references that EscapeXml has just produced and silently undo one level of escaping.
    xmlNodePtr textNode = xmlNewDocText(doc_, X(EscapeXml(text)));
    if (textNode == nullptr) throw std::bad_alloc();
    xmlAddChild(node, textNode);
    SetAttribute(node, attrName, attrValue);
}

std::string TXmlSaveDoc::SaveToBytes() const {
    std::string bytes;
    // An element without content is written as a start and end tag pair (<X></X>), the form an
    // element whose text was set empty takes.
    xmlSaveCtxtPtr ctxt = xmlSaveToIO(AppendToString, nullptr, &bytes,
                                      encoding_.empty() ? nullptr : encoding_.c_str(), XML_SAVE_NO_EMPTY);
    if (ctxt == nullptr) throw std::runtime_error("XML文書を保存できません(文字コード " + encoding_ + ")");
    long written = xmlSaveDoc(ctxt, doc_);
    int closed = xmlSaveClose(ctxt);
    if (written < 0 || closed < 0) throw std::runtime_error("XML文書を保存できません");
    return bytes;
}

void TXmlSaveDoc::SaveToFile(const std::string& fileName) const { WriteFileAtomically(fileName, SaveToBytes()); }

}  // namespace rendo
