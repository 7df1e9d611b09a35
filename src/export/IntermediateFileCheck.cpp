#include "IntermediateFileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include "Cp932.h"
#include "FiguresText.h"
#include "Translation.h"

namespace rendo {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
// The body reaches the parser as UTF-8; it must not go back to the declared encoding.
constexpr std::string_view kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr size_t kChunk = 64 * 1024;
// The largest balance Money holds in whole yen, either way.
constexpr int64_t kLargestYen = std::numeric_limits<int64_t>::max() / Money::kScale;

struct TFault {
    std::string text;
};

struct TReadFailure {
    std::string text;
};

std::string Place(long line) { return line > 0 ? Fill(Tr("line %1: "), {std::to_string(line)}) : ""; }

// A place the parser cannot give (a document type has no line of its own) is left out, never made up.
[[noreturn]] void Fail(long line, const std::string& text) { throw TFault{Place(line) + ShownInTerminal(text)}; }
[[noreturn]] void Fail(xmlNodePtr node, const std::string& text) { Fail(node ? xmlGetLineNo(node) : 0, text); }

std::string Name(xmlNodePtr node) { return reinterpret_cast<const char*>(node->name); }

std::string Text(xmlNodePtr node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

//! Where the bytes come from; each pass reads them from the start.
class TSource {
public:
    virtual ~TSource() = default;
    //! Up to `size` bytes at `offset`, fewer only at the end. Throws TReadFailure.
    virtual size_t ReadAt(uint64_t offset, char* buffer, size_t size) = 0;
};

class TMemorySource : public TSource {
public:
    explicit TMemorySource(std::string_view bytes) : bytes_(bytes) {}
    size_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
        if (offset >= bytes_.size()) return 0;
        const size_t n = std::min(size, bytes_.size() - static_cast<size_t>(offset));
        std::memcpy(buffer, bytes_.data() + offset, n);
        return n;
    }

private:
    std::string_view bytes_;
};

class TFileSource : public TSource {
public:
    explicit TFileSource(int fd) : fd_(fd) {}
    size_t ReadAt(uint64_t offset, char* buffer, size_t size) override {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw TReadFailure{std::strerror(errno)};
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
        return done;
    }

private:
    int fd_;
};

std::string TooLarge() {
    return Fill(Tr("larger than %1 MB, which no intermediate file comes near"),
                {std::to_string(kIntermediateFileLimit >> 20)});
}

//! The bytes of a source from the start, a chunk at a time, never beyond the limit.
class TChunks {
public:
    explicit TChunks(TSource& source) : source_(source), buffer_(kChunk, '\0') {}
    //! The next chunk; empty at the end.
    std::string_view Next() {
        const size_t n = source_.ReadAt(offset_, buffer_.data(), buffer_.size());
        offset_ += n;
        // A file in /proc tells no size, and a file may grow while it is read.
        if (offset_ > kIntermediateFileLimit)
            throw TReadFailure{TooLarge()};
        return std::string_view(buffer_).substr(0, n);
    }
    //! Where the chunk last returned starts.
    uint64_t Start(std::string_view chunk) const { return offset_ - chunk.size(); }

private:
    TSource& source_;
    std::string buffer_;
    uint64_t offset_ = 0;
};

//! CP932 as it comes in chunks: a lead byte at the end of one chunk waits for its trail byte.
class TCp932Decoder {
public:
    //! Appends the UTF-8 of the whole characters so far to `utf8`. When a byte is not CP932 (or the
    //! stream ends inside a character) returns its offset from the start of the stream instead.
    std::optional<uint64_t> Decode(std::string_view bytes, bool last, std::string& utf8) {
        pending_.append(bytes);
        size_t whole = 0;
        while (whole < pending_.size()) {
            const size_t width = IsCp932LeadByte(static_cast<unsigned char>(pending_[whole])) ? 2 : 1;
            if (whole + width > pending_.size()) break;
            whole += width;
        }
        const std::string_view ready = std::string_view(pending_).substr(0, whole);
        try {
            utf8 += FromCp932(ready);
        } catch (const EncodingError&) {
            for (size_t i = 0; i < whole;) {
                const size_t width = IsCp932LeadByte(static_cast<unsigned char>(pending_[i])) ? 2 : 1;
                try {
                    FromCp932(ready.substr(i, width));
                } catch (const EncodingError&) {
                    return consumed_ + i;
                }
                i += width;
            }
            return consumed_;
        }
        if (last && whole < pending_.size()) return consumed_ + whole;
        pending_.erase(0, whole);
        consumed_ += whole;
        return std::nullopt;
    }

private:
    std::string pending_;
    uint64_t consumed_ = 0;  // offset of pending_[0]
};

//! The first or the last occurrence of a few bytes in a stream read in chunks, and its line.
class TFinder {
public:
    explicit TFinder(std::string_view pattern, bool first) : pattern_(pattern), first_(first) {}
    //! `chunk` starts at `start`; `linesBefore` line breaks come before it.
    void Look(std::string_view chunk, uint64_t start, uint64_t linesBefore) {
        if (first_ && found_) return;
        // A match may begin in the end of the chunk before.
        const std::string window = tail_ + std::string(chunk);
        for (size_t at = window.find(pattern_); at != std::string::npos; at = window.find(pattern_, at + 1)) {
            const size_t inChunk = at > tail_.size() ? at - tail_.size() : 0;
            found_ = Place{start - tail_.size() + at,
                           1 + linesBefore + static_cast<uint64_t>(std::count(chunk.begin(), chunk.begin() + static_cast<long>(inChunk), '\n'))};
            if (first_) return;
        }
        tail_ = window.substr(window.size() - std::min(window.size(), pattern_.size() - 1));
    }

    struct Place {
        uint64_t offset;
        uint64_t line;
    };
    const std::optional<Place>& Found() const { return found_; }

private:
    std::string_view pattern_;
    bool first_;
    std::string tail_;
    std::optional<Place> found_;
};

//! What the first pass over the bytes learns for the second.
struct TScan {
    uint64_t size = 0;
    std::optional<TFinder::Place> rootEnd;  // the last "</REPORT"
    std::optional<TFinder::Place> doctype;  // the first "<!DOCTYPE"
};

//! The declaration and the encoding of the whole file, before any of its XML: a file that is not
//! CP932 throughout says so first, wherever its markup goes wrong.
TScan Scan(TSource& source) {
    TChunks chunks(source);
    TCp932Decoder decoder;
    TFinder rootEnd("</REPORT", false), doctype("<!DOCTYPE", true);
    TScan scan;
    uint64_t lines = 0;
    bool first = true;
    std::string utf8;
    for (;;) {
        const std::string_view chunk = chunks.Next();
        const uint64_t start = chunks.Start(chunk);
        if (first && !chunk.starts_with(kDeclaration))
            throw TFault{Place(1) + Fill(Tr("the file does not start with %1"), {kDeclaration})};
        first = false;
        utf8.clear();
        if (const std::optional<uint64_t> bad = decoder.Decode(chunk, chunk.empty(), utf8)) {
            const size_t inChunk = *bad > start ? static_cast<size_t>(*bad - start) : 0;
            const uint64_t line = 1 + lines + static_cast<uint64_t>(std::count(chunk.begin(), chunk.begin() + static_cast<long>(inChunk), '\n'));
            // The offending byte may be the lead byte carried over from the chunk before.
            unsigned char byte = 0;
            source.ReadAt(*bad, reinterpret_cast<char*>(&byte), 1);
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", byte);
            throw TFault{Fill(Tr("line %1, byte %2: %3 is not Shift_JIS (CP932)"),
                              {std::to_string(line), std::to_string(*bad), hex})};
        }
        if (chunk.empty()) break;
        rootEnd.Look(chunk, start, lines);
        doctype.Look(chunk, start, lines);
        lines += static_cast<uint64_t>(std::count(chunk.begin(), chunk.end(), '\n'));
        scan.size = start + chunk.size();
    }
    scan.rootEnd = rootEnd.Found();
    scan.doctype = doctype.Found();
    return scan;
}

//! The second pass hands the parser the body as UTF-8, a chunk at a time.
struct TFeed {
    explicit TFeed(TSource& s) : chunks(s) {}
    TChunks chunks;
    TCp932Decoder decoder;
    std::string ready;
    size_t readyAt = 0;
    bool started = false;
    bool ended = false;
    std::optional<std::string> failure;
};

int Feed(void* context, char* buffer, int len) {
    TFeed& feed = *static_cast<TFeed*>(context);
    try {
        while (feed.readyAt == feed.ready.size() && !feed.ended) {
            const std::string_view chunk = feed.chunks.Next();
            feed.ended = chunk.empty();
            feed.ready.clear();
            feed.readyAt = 0;
            if (feed.decoder.Decode(chunk, feed.ended, feed.ready))
                throw TReadFailure{Tr("the file changed while it was read")};
            if (!feed.started) {
                if (!feed.ready.starts_with(kDeclaration)) throw TReadFailure{Tr("the file changed while it was read")};
                feed.ready.replace(0, kDeclaration.size(), kUtf8Declaration);
                feed.started = true;
            }
        }
        const size_t n = std::min(static_cast<size_t>(len), feed.ready.size() - feed.readyAt);
        std::memcpy(buffer, feed.ready.data() + feed.readyAt, n);
        feed.readyAt += n;
        return static_cast<int>(n);
    } catch (const TReadFailure& e) {
        feed.failure = e.text;
    } catch (const std::exception& e) {
        feed.failure = e.what();
    }
    return -1;
}

int CloseFeed(void*) { return 0; }

//! The parser's first complaint.
struct TParseError {
    bool set = false;
    long line = 0;
    std::string message;
};

void KeepFirstError(void* context, xmlErrorPtr error) {
    TParseError& first = *static_cast<TParseError*>(context);
    if (first.set || error == nullptr || error->level < XML_ERR_ERROR) return;
    first.set = true;
    first.line = error->line;
    first.message = error->message ? error->message : "";
    while (!first.message.empty() && first.message.back() == '\n') first.message.pop_back();
}

//! The file has one attribute, Count, on the counted entries; and no namespaces.
void CheckAttributes(xmlNodePtr node, bool counted) {
    if (node->nsDef != nullptr || node->ns != nullptr) Fail(node, Fill(Tr("a namespace has no place in %1"), {Name(node)}));
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
        const std::string name = reinterpret_cast<const char*>(a->name);
        if (!counted || name != "Count" || a->ns != nullptr)
            Fail(node, Fill(Tr("the attribute %1 has no place in %2"), {name, Name(node)}));
    }
}

//! The child elements of `parent`; text between them may only be blank.
std::vector<xmlNodePtr> Elements(xmlNodePtr parent) {
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr n = parent->children; n; n = n->next) {
        switch (n->type) {
            case XML_ELEMENT_NODE: out.push_back(n); break;
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                if (!Blank(Text(n))) Fail(n, Fill(Tr("text where only elements belong, in %1"), {Name(parent)}));
                break;
            case XML_COMMENT_NODE: Fail(n, Tr("a comment has no place in the file"));
            case XML_PI_NODE: Fail(n, Tr("a processing instruction has no place in the file"));
            default: Fail(n, Fill(Tr("something other than elements in %1"), {Name(parent)}));
        }
    }
    return out;
}

//! The text of an element that holds a value: text alone, every character with a CP932 form.
std::string Value(xmlNodePtr node) {
    CheckAttributes(node, false);
    for (xmlNodePtr n = node->children; n; n = n->next)
        if (n->type != XML_TEXT_NODE && n->type != XML_CDATA_SECTION_NODE)
            Fail(n->type == XML_ELEMENT_NODE ? n : node, Fill(Tr("%1 holds more than text"), {Name(node)}));
    const std::string text = Text(node);
    // The bytes were CP932 throughout: a character without a CP932 form came in as a character
    // reference, which the importing product does not read.
    if (!IsCp932Text(text))
        for (size_t i = 0; i < text.size();) {
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            const size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            const std::string_view character = std::string_view(text).substr(i, width);
            if (!IsCp932Text(character))
                Fail(node, Fill(Tr("%1 holds \"%2\" as a character reference: the character has no Shift_JIS (CP932) form"),
                                {Name(node), character}));
            i += width;
        }
    return text;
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
    const std::string text = Value(node);
    if (text.empty()) return Money();
    const size_t digits = text[0] == '-' ? 1 : 0;
    if (text.size() == digits || text.size() - digits > 15 ||
        text.find_first_not_of("0123456789", digits) != std::string::npos)
        Fail(node, Fill(Tr("%1 \"%2\" is not a whole number of yen"), {Name(node), text}));
    const long long units = std::stoll(text);
    // The writer rounds the largest balances Money holds to a yen more than it holds in whole yen:
    // a file with them reads back as those balances, which are shown with the same digits.
    if (units == kLargestYen + 1) return Money::FromRaw(std::numeric_limits<int64_t>::max());
    if (units == -kLargestYen - 1) return Money::FromRaw(std::numeric_limits<int64_t>::min());
    if (units > kLargestYen || units < -kLargestYen)
        Fail(node, Fill(Tr("%1 \"%2\" is beyond the largest balance, %3 yen either way"),
                        {Name(node), text, std::to_string(kLargestYen + 1)}));
    return Money::FromUnits(units);
}

//! `parent`'s elements must be exactly `names`, in this order.
std::vector<xmlNodePtr> Exactly(xmlNodePtr parent, std::initializer_list<const char*> names) {
    const std::vector<xmlNodePtr> children = Elements(parent);
    size_t i = 0;
    for (const char* name : names) {
        if (children.size() <= i || Name(children[i]) != name)
            Fail(children.size() > i ? children[i] : parent,
                 i > 0 ? Fill(Tr("%1 lacks %2 after %3"), {Name(parent), name, Name(children[i - 1])})
                       : Fill(Tr("%1 lacks %2"), {Name(parent), name}));
        ++i;
    }
    if (children.size() > i)
        Fail(children[i], Fill(Tr("%1 after %2 in %3"), {Name(children[i]), Name(children[i - 1]), Name(parent)}));
    return children;
}

void ReadSystem(xmlNodePtr system, TFileVerdict& verdict) {
    CheckAttributes(system, false);
    const std::vector<xmlNodePtr> values =
        Exactly(system, {"GYOUMUPREFIX", "VERSION", "FUNCTIONID", "CONNECTEDPROGRAMVER", "PROGRAMNAME", "PROGRAMVER"});
    for (xmlNodePtr value : values) Value(value);
    verdict.programName = Unescaped(Value(values[4]));
    verdict.programVersion = Unescaped(Value(values[5]));
    // The DATA read here is the itemisation statements' layout; another prefix is another layout.
    if (const std::string prefix = Value(values[0]); prefix != "UG13")
        Fail(values[0], Fill(Tr("GYOUMUPREFIX \"%1\" is not UG13, the itemisation statements"), {prefix}));
}

void ReadBasic(xmlNodePtr basic, TFileVerdict& verdict) {
    CheckAttributes(basic, false);
    const std::vector<xmlNodePtr> values = Exactly(basic, {"KOMONSAKINAME", "JIGYOUNENDOFROM", "JIGYOUNENDOTO"});
    verdict.clientName = Unescaped(Value(values[0]));
    for (size_t i = 1; i < values.size(); ++i) {
        const std::string text = Value(values[i]);
        const bool digits = text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
        const std::chrono::year_month_day date{std::chrono::year(digits ? std::stoi(text.substr(0, 4)) : 0),
                                               std::chrono::month(digits ? std::stoi(text.substr(4, 2)) : 0),
                                               std::chrono::day(digits ? std::stoi(text.substr(6, 2)) : 0)};
        if (!digits || !date.ok()) Fail(values[i], Fill(Tr("%1 \"%2\" is not a date written yyyymmdd"), {Name(values[i]), text}));
        (i == 1 ? verdict.yearFrom : verdict.yearTo) = text;
    }
}

//! The three parts of one counted entry: Count in order, then the code, name and balance elements.
void ReadEntry(xmlNodePtr node, const std::string& prefix, int expected, std::string& code, std::string& name,
               Money& balance, std::vector<xmlNodePtr>& rest) {
    CheckAttributes(node, true);
    xmlChar* count = xmlGetProp(node, reinterpret_cast<const xmlChar*>("Count"));
    const std::string countText = count ? reinterpret_cast<const char*>(count) : "";
    xmlFree(count);
    if (countText != std::to_string(expected))
        Fail(node, Fill(Tr("%1 Count=\"%2\" where %3 follows"), {prefix, countText, std::to_string(expected)}));
    rest = Elements(node);
    const char* parts[] = {"_CODE", "_NAME", "_ZANDAKA"};
    for (size_t i = 0; i < 3; ++i)
        if (rest.size() <= i || Name(rest[i]) != prefix + parts[i])
            Fail(rest.size() > i ? rest[i] : node,
                 Fill(Tr("%1 %2 lacks %3"), {prefix, std::to_string(expected), std::string(prefix) + parts[i]}));
    code = Value(rest[0]);
    if (code.empty()) Fail(rest[0], Fill(Tr("%1 is empty"), {std::string(prefix) + "_CODE"}));
    name = Unescaped(Value(rest[1]));
    // The export refuses a nameless account or sub-account: the importing product needs a name.
    if (name.empty()) Fail(rest[1], Fill(Tr("%1 is empty"), {std::string(prefix) + "_NAME"}));
    balance = Balance(rest[2]);
    rest.erase(rest.begin(), rest.begin() + 3);
}

TAccountFigure ReadAccount(xmlNodePtr accountNode, int number) {
    TAccountFigure account;
    std::vector<xmlNodePtr> subs;
    ReadEntry(accountNode, "KANJYOKAMOKU", number, account.code, account.name, account.balance, subs);
    int subCount = 0;
    for (xmlNodePtr subNode : subs) {
        if (Name(subNode) != "HOJYOKAMOKU") Fail(subNode, Fill(Tr("%1 in %2"), {Name(subNode), "KANJYOKAMOKU"}));
        TSubFigure sub;
        std::vector<xmlNodePtr> rest;
        ReadEntry(subNode, "HOJYOKAMOKU", ++subCount, sub.code, sub.name, sub.balance, rest);
        if (!rest.empty()) Fail(rest.front(), Fill(Tr("%1 in %2"), {Name(rest.front()), "HOJYOKAMOKU"}));
        account.subs.push_back(std::move(sub));
    }
    return account;
}

//! After the end of REPORT only the line break that ends the file.
void CheckEnd(TSource& source, const TScan& scan) {
    if (!scan.rootEnd) Fail(0L, Tr("the file does not end with </REPORT>"));
    const uint64_t after = scan.rootEnd->offset + std::string_view("</REPORT").size();
    char tail[4] = {};
    const size_t n = source.ReadAt(after, tail, sizeof tail);
    const std::string_view rest(tail, n);
    for (std::string_view end : {">", ">\n", ">\r\n"})
        if (rest == end && after + n == scan.size) return;
    const size_t kept = rest.starts_with(">\r\n") ? 3 : rest.starts_with(">\n") ? 2 : rest.starts_with(">") ? 1 : 0;
    const uint64_t line = scan.rootEnd->line + (kept >= 2 ? 1 : 0);
    Fail(static_cast<long>(line), Tr("bytes after the end of REPORT"));
}

//! The element tree, read as it streams in: each account is built, read and let go in turn, so the
//! memory held is that of one account and the figures, whatever the size of the file.
void ReadTree(TSource& source, const TScan& scan, TFileVerdict& verdict) {
    TFeed feed(source);
    TParseError error;
    std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> reader(
        xmlReaderForIO(Feed, CloseFeed, &feed, "intermediate.xml", "UTF-8",
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES |
                           XML_PARSE_IGNORE_ENC),
        &xmlFreeTextReader);
    if (!reader) throw std::bad_alloc();
    xmlTextReaderSetStructuredErrorHandler(reader.get(), KeepFirstError, &error);

    const char* const sections[] = {"SYSTEM", "BASIC", "DATA"};
    size_t sectionsSeen = 0;
    int accountCount = 0;
    bool rootEnded = false;
    // Whether a node was read whole (and is skipped as one) or is entered.
    auto visit = [&](int type, int depth, xmlNodePtr node) -> bool {
        switch (type) {
            case XML_READER_TYPE_DOCUMENT_TYPE:
                Fail(scan.doctype ? static_cast<long>(scan.doctype->line) : 0L, Tr("a document type has no place in the file"));
            case XML_READER_TYPE_PROCESSING_INSTRUCTION: Fail(node, Tr("a processing instruction has no place in the file"));
            case XML_READER_TYPE_COMMENT: Fail(node, Tr("a comment has no place in the file"));
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: return false;
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_CDATA:
                if (!Blank(Text(node)))
                    Fail(node, Fill(Tr("text where only elements belong, in %1"), {depth == 1 ? "REPORT" : "DATA"}));
                return false;
            case XML_READER_TYPE_END_ELEMENT:
                if (depth == 0) {
                    if (sectionsSeen < 3)
                        Fail(node, sectionsSeen > 0 ? Fill(Tr("%1 lacks %2 after %3"),
                                                           {"REPORT", sections[sectionsSeen], sections[sectionsSeen - 1]})
                                                    : Fill(Tr("%1 lacks %2"), {"REPORT", sections[sectionsSeen]}));
                    rootEnded = true;
                }
                return false;
            case XML_READER_TYPE_ELEMENT: break;
            default: Fail(node, Tr("something other than elements in the file"));
        }
        if (depth == 0) {
            if (Name(node) != "REPORT") Fail(node, Tr("the document element is not REPORT"));
            CheckAttributes(node, false);
            if (xmlTextReaderIsEmptyElement(reader.get())) Fail(node, "REPORT lacks SYSTEM");
            return false;
        }
        if (depth == 1) {
            if (sectionsSeen == 3) Fail(node, Name(node) + " after DATA");
            if (Name(node) != sections[sectionsSeen])
                Fail(node, std::string("REPORT lacks ") + sections[sectionsSeen] +
                               (sectionsSeen > 0 ? std::string(" after ") + sections[sectionsSeen - 1] : ""));
            if (++sectionsSeen == 3) {
                CheckAttributes(node, false);
                return false;  // DATA is entered: its accounts are read one by one
            }
            xmlNodePtr section = xmlTextReaderExpand(reader.get());
            if (section == nullptr) return false;  // the parser has its complaint
            if (sectionsSeen == 1)
                ReadSystem(section, verdict);
            else
                ReadBasic(section, verdict);
            return true;
        }
        if (Name(node) != "KANJYOKAMOKU") Fail(node, Name(node) + " in DATA");
        xmlNodePtr account = xmlTextReaderExpand(reader.get());
        if (account == nullptr) return false;
        verdict.figures.push_back(ReadAccount(account, ++accountCount));
        return true;
    };

    // A file that is not well-formed says so, wherever its structure goes wrong: the parser's
    // complaint goes first, so after a fault of the structure the rest is still parsed.
    std::optional<TFault> fault;
    int status = xmlTextReaderRead(reader.get());
    while (status == 1 && !error.set) {
        bool whole = false;
        if (!fault) try {
                whole = visit(xmlTextReaderNodeType(reader.get()), xmlTextReaderDepth(reader.get()),
                              xmlTextReaderCurrentNode(reader.get()));
            } catch (const TFault& f) {
                fault = f;
            }
        status = whole ? xmlTextReaderNext(reader.get()) : xmlTextReaderRead(reader.get());
    }
    if (feed.failure) throw TReadFailure{*feed.failure};
    if (status < 0 || error.set)
        Fail(error.line, error.message.empty() ? std::string(Tr("not well-formed XML"))
                                               : Fill(Tr("not well-formed XML: %1"), {error.message}));
    if (fault) throw *fault;
    if (!rootEnded) Fail(0L, Tr("the file ends before REPORT does"));
    CheckEnd(source, scan);
}

TFileVerdict Verify(TSource& source) {
    TFileVerdict verdict;
    try {
        const TScan scan = Scan(source);
        ReadTree(source, scan, verdict);
        verdict.ok = true;
    } catch (const TFault& fault) {
        verdict.fault = fault.text;
        verdict.figures.clear();
    } catch (const TReadFailure& failure) {
        verdict.readError = failure.text;
        verdict.figures.clear();
    }
    return verdict;
}

}  // namespace

TFileVerdict VerifyIntermediateFile(const std::string& bytes) {
    TMemorySource source(bytes);
    return Verify(source);
}

TFileVerdict VerifyIntermediateFile(int fd) {
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) > kIntermediateFileLimit) {
        TFileVerdict verdict;
        verdict.readError = TooLarge();
        return verdict;
    }
    TFileSource source(fd);
    return Verify(source);
}

std::optional<TFileVerdict> ReadEarlierFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        TFileVerdict unread;
        unread.readError = Tr("not a file that can be read");
        return unread;
    }
    struct stat status {};
    TFileVerdict verdict;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        verdict.readError = Tr("not a regular file");
    else
        verdict = VerifyIntermediateFile(fd);
    close(fd);
    return verdict;
}

}  // namespace rendo
