#pragma once
#include <string>
#include <string_view>

struct _xmlDoc;
struct _xmlNode;

namespace rendo {

//! Builds the intermediate file as an XML document and saves it. Elements appear in the order in
//! which they are added; nothing indents them. Names and values are UTF-8 and are entity-escaped
//! here before the serializer escapes them once more: the importing product expects values escaped
//! twice (A&B is stored as A&amp;amp;B). With the encoding "Shift_JIS" the file is CP932, and a
//! name or value without a CP932 form is refused when it is added (EncodingError naming the element),
//! as is one with a character that XML 1.0 does not allow (a control character other than TAB and
//! the line breaks, U+FFFE, U+FFFF).
class TXmlSaveDoc {
public:
    //! An element of the document; it belongs to the document, never free it.
    using Node = _xmlNode*;

    //! `standalone` is empty (no pseudo-attribute), "yes" or "no".
    TXmlSaveDoc(const std::string& version, const std::string& encoding, const std::string& standalone);
    ~TXmlSaveDoc();
    TXmlSaveDoc(const TXmlSaveDoc&) = delete;
    TXmlSaveDoc& operator=(const TXmlSaveDoc&) = delete;

    //! Replaces & < > " ' by their entity references, "&" first.
    static std::string EscapeXml(std::string_view text);

    //! Creates the document element (in namespace `namespaceUri` unless it is empty).
    Node CreateRootNode(const std::string& name, const std::string& namespaceUri);
    //! Appends an element to `parent`, or to the document element when `parent` is null. The
    //! attribute is set only when `attrName` is not empty (its value may be empty).
    Node AddNode(Node parent, const std::string& name, const std::string& attrName = {},
                 const std::string& attrValue = {});
    //! Appends an element with text content to `parent` (required); an empty text still gives the element.
    void AddTextNode(Node parent, const std::string& name, const std::string& text,
                     const std::string& attrName = {}, const std::string& attrValue = {});

    //! The saved form of the document.
    std::string SaveToBytes() const;
    //! Writes the document to `fileName` through a temporary file in the same folder, so a failure
    //! leaves an existing file as it was. Throws std::runtime_error on failure.
    void SaveToFile(const std::string& fileName) const;

private:
    void CheckEncodable(const std::string& text, const std::string& field) const;
    //! Refuses, before anything is added, a name or value that the file's encoding cannot hold.
    void CheckElement(const std::string& name, const std::string& text, const std::string& attrName,
                      const std::string& attrValue) const;
    Node NewElement(Node parent, const std::string& name);
    void SetAttribute(Node node, const std::string& attrName, const std::string& attrValue);

    _xmlDoc* doc_;
    std::string encoding_;
    bool cp932_;
};

}  // namespace rendo
