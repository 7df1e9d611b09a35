/*
 * Tests TXmlSaveDoc by building documents with CreateRootNode, AddNode and AddTextNode and
 * comparing SaveToBytes or SaveToFile output byte for byte. The expected form is a declaration
 * line, CP932 bytes under a Shift_JIS declaration, values escaped twice, no whitespace between
 * elements and one trailing newline. Input that cannot be saved throws EncodingError naming the
 * element and leaves the document as it was. This covers text without a CP932 form and characters
 * XML 1.0 cannot hold. Saving to a file must replace the target whole, and a failed write must
 * keep the old file and leave no temporary behind.
 */
#include <csignal>
#include <string>
#include <vector>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "Cp932.h"
#include "TXmlSaveDoc.h"
#include "TempDir.h"

namespace rendo {
namespace {

using test::TempDir;

// Declaration every Shift_JIS document without a standalone value starts with; expected outputs
// are concatenated onto it.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n";

// Shorthand so expected element bodies can be written as UTF-8 literals and compared as CP932
// bytes.
std::string Cp932(const std::string& utf8) { return ToCp932(utf8); }

// The ampersand has to be replaced before the other characters, or the "&" of an already produced
// "&lt;" would be escaped a second time.
TEST(TXmlSaveDocTest, EscapeXmlReplacesAmpersandFirst) {
    EXPECT_EQ(TXmlSaveDoc::EscapeXml("A&B<C>D\"E'F"), "A&amp;B&lt;C&gt;D&quot;E&apos;F");
    // An existing entity is not recognised: its "&" is escaped like any other.
    EXPECT_EQ(TXmlSaveDoc::EscapeXml("&amp;"), "&amp;amp;");
    // Characters other than the five markup characters pass through unchanged.
    EXPECT_EQ(TXmlSaveDoc::EscapeXml("㈱テスト"), "㈱テスト");
}

// One document that shows every rule of the saved form: CP932 bytes under a Shift_JIS declaration,
// values escaped twice, empty text kept, attributes only with a name, call order, no whitespace.
TEST(TXmlSaveDocTest, SavedBytes) {
    // An empty standalone argument leaves the attribute out of the declaration.
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    auto root = doc.CreateRootNode("REPORT", "");
    // A null parent attaches to the root, so SYSTEM lands inside REPORT; before a root exists this
    // throws.
    auto sys = doc.AddNode(nullptr, "SYSTEM");
    doc.AddTextNode(sys, "NAME", "㈱①～&<>\"'");
    // Empty text still yields an open and a close tag, not a self-closing element.
    doc.AddTextNode(sys, "EMPTY", "");
    // The attribute value is dropped because its name is empty.
    doc.AddTextNode(sys, "PLAIN", "abc", "", "ignored");
    auto data = doc.AddNode(root, "DATA");
    doc.AddNode(data, "K", "Count", "1");
    // A named attribute with an empty value is still written, as Count="".
    doc.AddNode(data, "K", "Count", "");
    // Attribute values are escaped twice like text: "a&b" becomes a&amp;amp;b.
    doc.AddTextNode(data, "T", "x", "Count", "a&b");

    // Elements appear in call order, not grouped by parent creation time.
    std::string expected = kDecl + "<REPORT><SYSTEM><NAME>" +
                           std::string("\x87\x8A\x87\x40\x81\x60", 6) +
                           "&amp;amp;&amp;lt;&amp;gt;&amp;quot;&amp;apos;</NAME><EMPTY></EMPTY><PLAIN>abc</PLAIN>"
                           "</SYSTEM><DATA><K Count=\"1\"></K><K Count=\"\"></K><T Count=\"a&amp;amp;b\">x</T>"
                           "</DATA></REPORT>\n";
    EXPECT_EQ(doc.SaveToBytes(), expected);
}

// The standalone value is printed only when one is given, and the namespace becomes an xmlns
// attribute on the root.
TEST(TXmlSaveDocTest, DeclarationCarriesStandaloneOnlyWhenGiven) {
    TXmlSaveDoc doc("1.0", "Shift_JIS", "yes");
    doc.CreateRootNode("R", "urn:x");
    EXPECT_EQ(doc.SaveToBytes(),
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\" standalone=\"yes\"?>\n<R xmlns=\"urn:x\"></R>\n");
    // "maybe" is rejected when the document is constructed.
    EXPECT_THROW(TXmlSaveDoc("1.0", "Shift_JIS", "maybe"), std::invalid_argument);
}

// libxml2 feeds the converter in chunks that end anywhere, also inside a character.
TEST(TXmlSaveDocTest, LongMultibyteTextsConvertWhole) {
    // Mixes characters of different encoded lengths so that chunk boundaries fall inside
    // characters.
    std::string text;
    // For example i=0 gives "a", i=1 gives "㈱", i=3 gives "ｱ" and i=7 gives "a" again.
    for (int i = 0; i < 30000; ++i) text += (i % 7 == 0) ? "a" : (i % 3 ? "㈱" : "ｱ");
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    auto root = doc.CreateRootNode("R", "");
    // Three copies make the output span many converter chunks.
    for (int i = 0; i < 3; ++i) doc.AddTextNode(root, "T", text);
    std::string element = "<T>" + Cp932(text) + "</T>";
    EXPECT_TRUE(doc.SaveToBytes() == kDecl + "<R>" + element + element + element + "</R>\n");
}

TEST(TXmlSaveDocTest, TextWithoutCp932FormIsRefusedNamingTheElement) {
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    auto root = doc.CreateRootNode("REPORT", "");
    try {
        // The emoji has no CP932 form, so the call must fail and the message must carry the
        // element name.
        doc.AddTextNode(root, "KOMONSAKINAME", "株式会社😀");
        FAIL() << "expected EncodingError";
    } catch (const EncodingError& e) {
        EXPECT_NE(std::string(e.what()).find("KOMONSAKINAME"), std::string::npos) << e.what();
    }
    // Attribute values go through the same check.
    EXPECT_THROW(doc.AddNode(root, "K", "Count", "한"), EncodingError);
    // Neither refused call left a partial element behind.
    EXPECT_EQ(doc.SaveToBytes(), kDecl + "<REPORT></REPORT>\n") << "a refused element is not added";
}

// XML 1.0 has no form for these, not even a reference: a file with one is read by no parser.
TEST(TXmlSaveDocTest, CharactersXmlCannotHoldAreRefusedNamingTheElement) {
    // Starts with NUL and two multi-byte sequences; the loop below adds the control characters.
    std::vector<std::string> refused = {std::string(1, '\0'), "\xEF\xBF\xBE", "\xEF\xBF\xBF"};
    // All controls below 0x20 except tab, line feed and carriage return, which XML 1.0 allows.
    for (char c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r') refused.push_back(std::string(1, c));
    // The rules are checked under both encodings, so they do not depend on the CP932 conversion.
    for (const std::string encoding : {"Shift_JIS", "UTF-8"}) {
        TXmlSaveDoc doc("1.0", encoding, "");
        auto root = doc.CreateRootNode("REPORT", "");
        for (const std::string& c : refused) {
            try {
                doc.AddTextNode(root, "KOMONSAKINAME", "株式会社" + c + "X");
                // ADD_FAILURE lets the loop go on, and the message shows the first byte's value.
                ADD_FAILURE() << encoding << ": " << static_cast<int>(static_cast<unsigned char>(c[0])) << " was taken";
            } catch (const EncodingError& e) {
                EXPECT_NE(std::string(e.what()).find("KOMONSAKINAME"), std::string::npos) << e.what();
            }
            EXPECT_THROW(doc.AddNode(root, "K", "Count", c), EncodingError);
        }
        doc.AddTextNode(root, "T", "\t\n\r");
        // Tab and line feed stay literal while CR becomes &#13;, so a parser's line-end handling
        // keeps it.
        EXPECT_EQ(doc.SaveToBytes(), "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<REPORT><T>\t\n&#13;</T></REPORT>\n")
            << "only what XML holds was added";
    }
}

TEST(TXmlSaveDocTest, AddTextNodeNeedsAParentAndAddNodeARoot) {
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    // With no root, a null parent has nothing to fall back to.
    EXPECT_THROW(doc.AddNode(nullptr, "A"), std::logic_error);
    doc.CreateRootNode("R", "");
    // AddTextNode throws on a null parent even once a root exists, unlike AddNode.
    EXPECT_THROW(doc.AddTextNode(nullptr, "A", "x"), std::logic_error);
}

TEST(TXmlSaveDocTest, SaveReplacesAnExistingFileCompletely) {
    TempDir dir;
    std::string path = dir.File("out.xml");
    // The old file is far longer than the new output, so equality below shows no old tail remains.
    WriteFileAtomically(path, std::string(10000, 'x'));
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    doc.AddTextNode(doc.CreateRootNode("R", ""), "T", "㈱");
    doc.SaveToFile(path);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    // The file must hold exactly the bytes SaveToBytes gives.
    EXPECT_EQ(bytes, doc.SaveToBytes());
}

// Lowers the file size limit so that writing fails half-way, as on a full disk.
class FileSizeLimit {
public:
    // Saves the current limit and ignores SIGXFSZ, so a write past the limit fails with an error
    // instead of ending the process; only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    // Restores the limit first and then the previous signal handler.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    // Copying is deleted because each copy would restore the limit and handler again.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // Limit in force before construction, restored by the destructor.
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST(TXmlSaveDocTest, FailedSaveLeavesTheOldFileUntouched) {
    TempDir dir;
    std::string path = dir.File("out.xml");
    const std::string old = "old contents";
    WriteFileAtomically(path, old);
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    // The 4096-byte text cannot fit under the 1024-byte limit set below.
    doc.AddTextNode(doc.CreateRootNode("R", ""), "T", std::string(4096, 'y'));
    {
        // Scoped so the limit is lifted again before the file is read back.
        FileSizeLimit limit(1024);
        EXPECT_THROW(doc.SaveToFile(path), std::runtime_error);
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, old);
    // The only entry left in the directory is the original file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary left";

    // A target in a directory that does not exist also fails with runtime_error.
    EXPECT_THROW(doc.SaveToFile(dir.File("missing/out.xml")), std::runtime_error);
}

}  // namespace
}  // namespace rendo
