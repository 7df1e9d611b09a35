/*
 * Binds TFbQuery to a database and transaction, prepares its text through the Firebird interfaces,
 * builds an input message from typed parameter values and exposes the current output row through
 * TFbField readers. The path runs SetSQL or AddSQL, then ParseText, then Prepare on the first
 * Open, then BuildInput, then openCursor or execute, then Next. Changing the text, the parameter
 * check or the transaction unprepares first. Each query adds itself to its database's query list
 * for its lifetime. Fields read straight out of the query's row buffer at offsets captured at
 * prepare time, so they can be read only while the query is open and not at its end. Text is
 * converted to CP932 on the way out and from CP932 on the way back.
 */
#include "FbQuery.h"

#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Cp932.h"
#include "FbClient.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbReplyWatch.h"
#include "FbTransaction.h"
#include "IniFile.h"
#include "Wipe.h"

namespace rendo {

using namespace std::chrono;

namespace {

// The character-set number whose CHAR and VARCHAR text AsString returns as raw bytes, without
// conversion.
constexpr unsigned kCharsetOctets = 1;
// Amounts are integers in ten-thousandths, so 12.3456 is held as 123456.
constexpr int kMoneyScale = -4;

// Firebird counts dates from 17 November 1858.
const sys_days kFbEpoch = sys_days{year{1858} / November / 17};

// A date becomes its day count from the epoch, so 18 November 1858 encodes to 1.
ISC_DATE EncodeDate(year_month_day d) { return static_cast<ISC_DATE>((sys_days{d} - kFbEpoch).count()); }
year_month_day DecodeDate(ISC_DATE d) { return year_month_day{kFbEpoch + days{d}}; }

// ISC_TIME counts ten-thousandths of a second.
ISC_TIME EncodeTime(microseconds sinceMidnight) { return static_cast<ISC_TIME>(sinceMidnight.count() / 100); }
// Multiplying by 100 gives microseconds. EncodeTime divides by 100, dropping anything below a
// ten-thousandth of a second.
microseconds DecodeTime(ISC_TIME t) { return microseconds{static_cast<int64_t>(t) * 100}; }

const int64_t kPow10[] = {1,
                          10,
                          100,
                          1000,
                          10000,
                          100000,
                          1000000,
                          10000000,
                          100000000,
                          1000000000,
                          10000000000LL,
                          100000000000LL,
                          1000000000000LL,
                          10000000000000LL,
                          100000000000000LL,
                          1000000000000000LL,
                          10000000000000000LL,
                          100000000000000000LL,
                          1000000000000000000LL};

// 10^18 is the largest power of ten that fits in int64_t, so 0..18 are the only accepted
// exponents.
int64_t Pow10(int n) {
    if (n < 0 || n > 18) throw EFbClientError("scale out of range");
    return kPow10[n];
}

// Rounds value / 10^digits half away from zero, the way amounts are rounded for display.
int64_t DivRound(int64_t value, int digits) {
    // Division truncates toward zero, so r has the sign of value. For example 12345 with 2 digits
    // gives 123 r 45, and 90 < 100, so the result is 123. 12350 gives r 50, and 100 ≥ 100, so 124.
    // −12350 gives −124. r*2 cannot overflow, since |r| < p ≤ 10^18.
    int64_t p = Pow10(digits);
    int64_t q = value / p;
    int64_t r = value % p;
    if (r * 2 >= p) ++q;
    else if (-r * 2 >= p) --q;
    return q;
}

std::string ScaledToText(int64_t value, int scale) {
    // A non-negative scale appends zeros, but zero stays "0". For example 5 with scale 2 gives
    // "500".
    if (scale >= 0) {
        std::string s = std::to_string(value);
        if (value != 0) s.append(static_cast<size_t>(scale), '0');
        return s;
    }
    int digits = -scale;
    bool negative = value < 0;
    // Work on the magnitude as unsigned so that the most negative value does not overflow.
    uint64_t mag = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // With a negative scale, 123450 at scale −4 gives whole part 12 and fraction "3450", trimmed
    // to "345", so "12.345". 5 at scale −4 gives "0.0005".
    uint64_t p = static_cast<uint64_t>(Pow10(digits));
    std::string whole = std::to_string(mag / p);
    std::string frac = std::to_string(mag % p);
    // to_string drops leading zeros of the fraction, so they are padded back to the full number of
    // digits.
    frac.insert(0, static_cast<size_t>(digits) - frac.size(), '0');
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    std::string s = (negative ? "-" : "") + whole;
    if (!frac.empty()) s += "." + frac;
    return s;
}

// Parses "-123.4500" into value and number of decimals. False when it is not a plain decimal.
bool ParseDecimal(const std::string& text, int64_t& value, int& decimals) {
    // Accepts optional surrounding spaces, one sign, digits and at most one dot. "-123.4500" gives
    // −1234500 with 4 decimals, "12." gives 12 with 0 decimals and ".5" gives 5 with 1 decimal. A
    // lone "." or sign is rejected. The magnitude may not exceed the int64_t maximum.
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    if (i >= t.size()) return false;
    // The 128-bit accumulator lets the range check run after each digit without wrapping.
    __int128 v = 0;
    decimals = -1;
    bool digit = false;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9') return false;
        digit = true;
        v = v * 10 + (c - '0');
        if (decimals >= 0) ++decimals;
        if (v > static_cast<__int128>(std::numeric_limits<int64_t>::max())) return false;
    }
    if (!digit) return false;
    if (decimals < 0) decimals = 0;
    value = static_cast<int64_t>(negative ? -v : v);
    return true;
}

std::string TwoDigits(unsigned v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string DateText(year_month_day d) {
    return std::to_string(static_cast<int>(d.year())) + "/" + TwoDigits(static_cast<unsigned>(d.month())) + "/" +
           TwoDigits(static_cast<unsigned>(d.day()));
}

// Splits on CRLF, CR or LF. A final terminator adds no empty last line, and empty text gives no
// lines. "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TFbParam

TFbParam::Text::~Text() { WipeText(utf8); }

// Joins with CRLF and no trailing separator. An empty vector sets an empty string.
void TFbParam::SetLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    SetString(text);
}

// ---------------------------------------------------------------------------------------------
// TFbQuery

TFbQuery::TFbQuery(TFbTransaction& transaction, std::string name)
    : name_(std::move(name)), database_(&transaction.Database()), transaction_(&transaction) {
    // The destructor and SetTransaction remove the entry added here.
    Register();
}

TFbQuery::TFbQuery(TFbDatabase& database, std::string name)
    : name_(std::move(name)), database_(&database), transaction_(database.DefaultTransaction()) {
    // The check runs before Register, so a query that fails to construct never enters the
    // database's list.
    if (!transaction_) throw EFbClientError(name_ + ": database " + database.Name() + " has no default transaction");
    Register();
}

TFbQuery::~TFbQuery() {
    // Server handles are released while database_ is still set, then the query leaves the list.
    ReleaseHandles(true);
    Unregister();
}

void TFbQuery::Register() { database_->queries_.push_back(this); }

void TFbQuery::Unregister() {
    // Does nothing once database_ has been cleared.
    if (!database_) return;
    auto& list = database_->queries_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TFbQuery::SetTransaction(TFbTransaction& transaction) {
    // Unprepare runs before the pointers change, so the statement is freed on the attachment it
    // was prepared on.
    Unprepare();
    Unregister();
    transaction_ = &transaction;
    database_ = &transaction.Database();
    Register();
}

void TFbQuery::SetSQL(const std::string& sql) {
    // ParseText rebuilds params_, so values set before the text changed are lost.
    Unprepare();
    sql_ = sql;
    ParseText();
}

void TFbQuery::AddSQL(const std::string& line) {
    Unprepare();
    // Lines are joined with "\n"; the first line gets no separator.
    if (!sql_.empty()) sql_ += "\n";
    sql_ += line;
    ParseText();
}

void TFbQuery::SetParamCheck(bool on) {
    Unprepare();
    paramCheck_ = on;
    ParseText();
}

void TFbQuery::ParseText() {
    params_.clear();
    // With checking off, the text goes to the server as written and the query has no named
    // parameters.
    if (paramCheck_) {
        parsed_ = ParseNamedParams(sql_);
    } else {
        parsed_ = ParsedSql{sql_, {}, {}};
    }
    for (const std::string& n : parsed_.names) params_.emplace_back(n);
}

TFbParam& TFbQuery::ParamByName(const std::string& name) {
    // The match ignores ASCII case. Names in params_ are already upper-cased and unique.
    for (TFbParam& p : params_)
        if (SameTextAscii(p.Name(), name)) return p;
    throw EFbClientError(name_ + ": no parameter " + name);
}

void TFbQuery::CheckRunnable() const {
    if (!database_ || !transaction_) throw EFbClientError(name_ + ": the database is gone");
    if (!database_->Connected()) throw EFbClientError(name_ + ": database " + database_->Name() + " not connected");
    if (!transaction_->Active()) throw EFbClientError(name_ + ": transaction " + transaction_->Name() + " not active");
}

void TFbQuery::Prepare() {
    // Prepare does nothing while a statement is held, so repeated Opens reuse it.
    if (statement_) return;
    CheckRunnable();
    std::string text = ToCp932(parsed_.text, "SQL");
    fb::TReplyWatch watch(database_);
    fb::Status st;
    try {
        statement_.Reset(database_->Attachment()->prepare(&st, transaction_->Handle(), static_cast<unsigned>(text.size()),
                                                          text.c_str(), static_cast<unsigned>(database_->SQLDialect()),
                                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        unsigned type = statement_->getType(&st);
        // Only SELECT statement types get a cursor. All others run through execute.
        hasCursor_ = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        inMeta_.Reset(statement_->getInputMetadata(&st));
        outMeta_.Reset(statement_->getOutputMetadata(&st));
        // The row buffer is zero-filled and sized to the whole output message. Each field reads it
        // at its own offsets.
        row_.assign(outMeta_->getMessageLength(&st), 0);
        fields_.clear();
        unsigned count = outMeta_->getCount(&st);
        for (unsigned i = 0; i < count; ++i) {
            const char* alias = outMeta_->getAlias(&st, i);
            // The alias is used when non-empty; otherwise the column's field name is used.
            std::string name = alias && *alias ? alias : outMeta_->getField(&st, i);
            // Clearing the low bit, which marks a nullable Firebird type, lets Type() compare with
            // the plain SQL_* codes.
            const TFbField::TLayout layout{outMeta_->getType(&st, i) & ~1u, outMeta_->getScale(&st, i),
                                           outMeta_->getOffset(&st, i),      outMeta_->getNullOffset(&st, i),
                                           outMeta_->getLength(&st, i),      outMeta_->getCharSet(&st, i)};
            fields_.emplace_back(*this, fb::DecodeServerText(name), layout);
        }
    } catch (const Firebird::FbException& e) {
        // The error is built first, then all handles, metadata and fields are released, so a
        // failed prepare leaves nothing half set.
        EFbError error = fb::MakeError(e);
        ReleaseHandles(true);
        throw error;
    }
    if (inMeta_) {
        fb::Status st2;
        unsigned count = inMeta_->getCount(&st2);
        // The server's input count must equal the number of "?" markers. With parameter checking
        // off there are no markers, so a statement with any input parameter fails here.
        if (count != parsed_.positions.size()) {
            ReleaseHandles(true);
            throw EFbClientError(name_ + ": parameter count mismatch");
        }
    }
}

void TFbQuery::Unprepare() noexcept { ReleaseHandles(true); }

void TFbQuery::CloseCursor(bool talkToServer) noexcept {
    // Local state is reset whether or not the server is asked to close the cursor.
    if (talkToServer && cursor_) {
        fb::TReplyWatch watch(database_);
        fb::EndOrRelease(cursor_, [](auto* c, auto* st) { c->close(st); });
    }
    cursor_.Reset();
    open_ = false;
    eof_ = true;
}

void TFbQuery::ReleaseHandles(bool talkToServer) noexcept {
    CloseCursor(talkToServer);
    inMeta_.Reset();
    outMeta_.Reset();
    // With talkToServer false, or on a disconnected database, the references are only dropped.
    if (talkToServer && database_ && database_->Connected() && statement_) {
        fb::TReplyWatch watch(database_);
        fb::EndOrRelease(statement_, [](auto* s, auto* st) { s->free(st); });
    }
    statement_.Reset();
    fields_.clear();
    row_.clear();
}

// Works in two passes. The first describes each marker with a type chosen from the parameter's
// value, overriding the server's suggestion. The second writes null flags and data at offsets
// taken from that new metadata. With no markers it returns an empty buffer and null metadata.
std::vector<unsigned char> TFbQuery::BuildInput(fb::Ref<Firebird::IMessageMetadata>& metadata) {
    metadata.Reset();
    if (parsed_.positions.empty()) return {};
    fb::TReplyWatch watch(database_);  // the blobs of text parameters go to the server
    fb::Status st;
    fb::Ref<Firebird::IMetadataBuilder> builder(inMeta_->getBuilder(&st));
    // Texts are converted once per marker in the first pass and reused in the second. The guard
    // wipes them on every exit, exceptions included.
    std::vector<std::string> texts(parsed_.positions.size());
    struct WipeTexts {
        std::vector<std::string>& texts;
        ~WipeTexts() {
            for (std::string& t : texts) WipeText(t);
        }
    } wipeTexts{texts};
    try {
        for (unsigned i = 0; i < parsed_.positions.size(); ++i) {
            // A name used at several markers supplies the same value to each of them.
            const TFbParam& p = params_[parsed_.positions[i]];
            unsigned original = inMeta_->getType(&st, i) & ~1u;
            auto set = [&](unsigned type, unsigned length, int scale, int subType, unsigned charset) {
                // Each type gets the nullable bit, so the null indicator written later is
                // honoured.
                builder->setType(&st, i, type | 1);
                builder->setLength(&st, i, length);
                builder->setScale(&st, i, scale);
                builder->setSubType(&st, i, subType);
                builder->setCharSet(&st, i, charset);
            };
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, std::monostate>) {
                        // A parameter with no value keeps the server's type; only its null
                        // indicator matters.
                        builder->setType(&st, i, original | 1);
                    } else if constexpr (std::is_same_v<V, TFbParam::Text>) {
                        texts[i] = ToCp932(v.utf8, p.Name());
                        if (original == SQL_BLOB) {
                            builder->setType(&st, i, SQL_BLOB | 1);
                        } else {
                            // The character set comes from the server only for CHAR and VARCHAR
                            // targets. The length is at least 1, so empty text still gets a valid
                            // VARCHAR.
                            unsigned charset = (original == SQL_TEXT || original == SQL_VARYING) ? inMeta_->getCharSet(&st, i) : 0;
                            set(SQL_VARYING, static_cast<unsigned>(std::max<size_t>(texts[i].size(), 1)), 0, 0, charset);
                        }
                    } else if constexpr (std::is_same_v<V, int32_t>) {
                        set(SQL_LONG, 4, 0, 0, 0);
                    } else if constexpr (std::is_same_v<V, int64_t>) {
                        set(SQL_INT64, 8, 0, 0, 0);
                    } else if constexpr (std::is_same_v<V, TFbParam::Money>) {
                        set(SQL_INT64, 8, kMoneyScale, 0, 0);
                    } else if constexpr (std::is_same_v<V, double>) {
                        set(SQL_DOUBLE, 8, 0, 0, 0);
                    } else if constexpr (std::is_same_v<V, bool>) {
                        set(SQL_BOOLEAN, 1, 0, 0, 0);
                    } else if constexpr (std::is_same_v<V, year_month_day>) {
                        set(SQL_TYPE_DATE, 4, 0, 0, 0);
                    } else {
                        set(SQL_TIMESTAMP, 8, 0, 0, 0);
                    }
                },
                p.value_);
        }
        metadata.Reset(builder->getMetadata(&st));

        // The buffer is zero-filled, so unused bytes are defined.
        std::vector<unsigned char> buffer(metadata->getMessageLength(&st), 0);
        for (unsigned i = 0; i < parsed_.positions.size(); ++i) {
            const TFbParam& p = params_[parsed_.positions[i]];
            unsigned char* data = buffer.data() + metadata->getOffset(&st, i);
            // The indicator is −1 for null and 0 otherwise.
            int16_t null = p.IsNull() ? -1 : 0;
            std::memcpy(buffer.data() + metadata->getNullOffset(&st, i), &null, sizeof null);
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, std::monostate>) {
                    } else if constexpr (std::is_same_v<V, TFbParam::Text>) {
                        const std::string& bytes = texts[i];
                        if ((metadata->getType(&st, i) & ~1u) == SQL_BLOB) {
                            ISC_QUAD id{};
                            fb::Ref<Firebird::IBlob> blob(
                                database_->Attachment()->createBlob(&st, transaction_->Handle(), &id, 0, nullptr));
                            // The blob is written in segments of up to 32768 bytes, so 70000 bytes
                            // go as 32768, 32768 and 4464.
                            for (size_t pos = 0; pos < bytes.size(); pos += 32768) {
                                size_t len = std::min<size_t>(32768, bytes.size() - pos);
                                blob->putSegment(&st, static_cast<unsigned>(len), bytes.data() + pos);
                            }
                            blob->close(&st);
                            // close releases the blob interface, so the reference gives it up
                            // rather than releasing it again.
                            blob.Disown();
                            std::memcpy(data, &id, sizeof id);
                        } else {
                            uint16_t len = static_cast<uint16_t>(bytes.size());
                            // A VARCHAR value is a two-byte length followed by the bytes. Longer
                            // texts are refused before anything is copied.
                            if (bytes.size() > 32765) throw EFbClientError(name_ + ": text too long for parameter " + p.Name());
                            std::memcpy(data, &len, 2);
                            std::memcpy(data + 2, bytes.data(), bytes.size());
                        }
                    } else if constexpr (std::is_same_v<V, int32_t> || std::is_same_v<V, int64_t> || std::is_same_v<V, double>) {
                        std::memcpy(data, &v, sizeof v);
                    } else if constexpr (std::is_same_v<V, TFbParam::Money>) {
                        std::memcpy(data, &v.value, sizeof v.value);
                    } else if constexpr (std::is_same_v<V, bool>) {
                        data[0] = v ? 1 : 0;
                    } else if constexpr (std::is_same_v<V, year_month_day>) {
                        if (!v.ok()) throw EFbClientError(name_ + ": invalid date for parameter " + p.Name());
                        ISC_DATE d = EncodeDate(v);
                        std::memcpy(data, &d, sizeof d);
                    } else {
                        // The day part comes from floor<days>, and the time of day is the
                        // remainder in ten-thousandths of a second.
                        local_days day = floor<days>(v);
                        ISC_TIMESTAMP ts{EncodeDate(year_month_day{day}), EncodeTime(v - day)};
                        std::memcpy(data, &ts, sizeof ts);
                    }
                },
                p.value_);
        }
        return buffer;
    } catch (const Firebird::FbException& e) {
        throw fb::MakeError(e);
    }
}

void TFbQuery::Open() {
    CheckRunnable();
    // Any earlier cursor is closed. The input is rebuilt on every Open, so the current parameter
    // values are sent.
    Close();
    Prepare();
    fb::Ref<Firebird::IMessageMetadata> inMeta;
    std::vector<unsigned char> input;
    // The message holds the parameters' bytes, a password among them at the logon; the engine has
    // its own copy once the statement ran.
    struct WipeInput {
        std::vector<unsigned char>& bytes;
        ~WipeInput() { WipeBytes(bytes.data(), bytes.size()); }
    } wipeInput{input};
    input = BuildInput(inMeta);
    fb::TReplyWatch watch(database_);
    fb::Status st;
    try {
        if (hasCursor_) {
            cursor_.Reset(statement_->openCursor(&st, transaction_->Handle(), inMeta.Get(),
                                                 input.empty() ? nullptr : input.data(), outMeta_.Get(), 0));
            open_ = true;
            // The first row is fetched here, so Eof() right after Open means the result has no
            // rows.
            eof_ = cursor_->fetchNext(&st, row_.data()) != Firebird::IStatus::RESULT_OK;
        } else {
            // A non-cursor statement with outputs returns a single row into row_. That row counts
            // as current until the first Next.
            bool outputs = !fields_.empty();
            statement_->execute(&st, transaction_->Handle(), inMeta.Get(), input.empty() ? nullptr : input.data(),
                                outputs ? outMeta_.Get() : nullptr, outputs ? row_.data() : nullptr);
            open_ = outputs;
            eof_ = !outputs;
        }
    } catch (const Firebird::FbException& e) {
        EFbError error = fb::MakeError(e);
        // Only the cursor state is dropped. The statement stays prepared for another Open.
        CloseCursor(true);
        throw error;
    }
}

void TFbQuery::Next() {
    // Does nothing when the query is not open or is already at its end. A non-cursor row ends on
    // the first Next.
    if (!open_ || eof_) return;
    if (!cursor_) {
        eof_ = true;
        return;
    }
    fb::TReplyWatch watch(database_);
    fb::Status st;
    try {
        eof_ = cursor_->fetchNext(&st, row_.data()) != Firebird::IStatus::RESULT_OK;
    } catch (const Firebird::FbException& e) {
        throw fb::MakeError(e);
    }
}

void TFbQuery::Close() noexcept { CloseCursor(true); }

int64_t TFbQuery::RowsAffected() const {
    // An unprepared query reports 0.
    if (!statement_) return 0;
    fb::TReplyWatch watch(database_);
    fb::Status st;
    try {
        return static_cast<int64_t>(statement_->getAffectedRecords(&st));
    } catch (const Firebird::FbException& e) {
        throw fb::MakeError(e);
    }
}

TFbField* TFbQuery::FindField(const std::string& name) {
    for (TFbField& f : fields_)
        if (SameTextAscii(f.FieldName(), name)) return &f;
    return nullptr;
}

TFbField& TFbQuery::FieldByName(const std::string& name) {
    if (TFbField* f = FindField(name)) return *f;
    throw EFbClientError(name_ + ": no field " + name);
}

// ---------------------------------------------------------------------------------------------
// TFbField

unsigned TFbField::Type() const { return layout_.type; }

int TFbField::Scale() const { return layout_.scale; }

const unsigned char* TFbField::Data() const {
    // Reading requires a current row: the query must be open and not at its end.
    if (!query_->open_ || query_->eof_) throw EFbClientError(query_->name_ + ": no current row for field " + name_);
    return query_->row_.data() + layout_.offset;
}

bool TFbField::IsNull() const {
    if (!query_->open_ || query_->eof_) throw EFbClientError(query_->name_ + ": no current row for field " + name_);
    int16_t null;
    // A non-zero null indicator means the column is NULL.
    std::memcpy(&null, query_->row_.data() + layout_.nullOffset, sizeof null);
    return null != 0;
}

void TFbField::Mismatch(const char* asked) const {
    throw EFbClientError(query_->name_ + ": field " + name_ + " cannot be read " + asked);
}

// Returns the raw integer and its scale for SMALLINT, INTEGER and BIGINT storage, where a NUMERIC
// or DECIMAL column has a negative scale. Returns false for every other type.
bool TFbField::ScaledInteger(int64_t& value, int& scale) const {
    const unsigned char* d = Data();
    scale = Scale();
    switch (Type()) {
    case SQL_SHORT: {
        int16_t v;
        std::memcpy(&v, d, sizeof v);
        value = v;
        return true;
    }
    case SQL_LONG: {
        int32_t v;
        std::memcpy(&v, d, sizeof v);
        value = v;
        return true;
    }
    case SQL_INT64: {
        std::memcpy(&value, d, sizeof value);
        return true;
    }
    default:
        return false;
    }
}

std::string TFbField::RawText() const {
    const unsigned char* d = Data();
    unsigned type = Type();
    if (type == SQL_TEXT) {
        // CHAR comes back at its full declared length, padding included.
        std::string s(reinterpret_cast<const char*>(d), layout_.length);
        return s;
    }
    if (type == SQL_VARYING) {
        uint16_t len;
        std::memcpy(&len, d, 2);
        return std::string(reinterpret_cast<const char*>(d + 2), len);
    }
    if (type == SQL_BLOB) {
        ISC_QUAD id;
        std::memcpy(&id, d, sizeof id);
        std::string bytes;
        fb::TReplyWatch watch(query_->database_);
        fb::Status st;
        try {
            fb::Ref<Firebird::IBlob> blob(
                query_->database_->Attachment()->openBlob(&st, query_->transaction_->Handle(), &id, 0, nullptr));
            char buffer[32768];
            for (;;) {
                unsigned got = 0;
                int rc = blob->getSegment(&st, sizeof buffer, buffer, &got);
                // RESULT_SEGMENT means the buffer was filled with part of a segment, so reading
                // goes on. Any other result ends the loop.
                if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT)
                    bytes.append(buffer, got);
                else
                    break;
            }
            blob->close(&st);
            blob.Disown();
        } catch (const Firebird::FbException& e) {
            throw fb::MakeError(e);
        }
        return bytes;
    }
    // Mismatch throws, so control never leaves this function without a value.
    Mismatch("as text");
}

std::string TFbField::AsString() const {
    if (IsNull()) return {};
    unsigned type = Type();
    if (type == SQL_TEXT || type == SQL_VARYING || type == SQL_BLOB) {
        std::string raw = RawText();
        if (type == SQL_TEXT) {
            // CHAR columns come padded with blanks to their full width.
            size_t end = raw.find_last_not_of(' ');
            raw.erase(end == std::string::npos ? 0 : end + 1);
        }
        // Octet text is returned raw. Blob text is always converted from CP932.
        if (layout_.charSet == kCharsetOctets && type != SQL_BLOB) return raw;
        return FromCp932(raw, name_);
    }
    int64_t v;
    int scale;
    // Scaled integers are formatted exactly from their digits, never through a double.
    if (ScaledInteger(v, scale)) return ScaledToText(v, scale);
    switch (type) {
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP: {
        std::string s = DateText(AsDate());
        if (type == SQL_TIMESTAMP) {
            FbTimestamp ts = AsTimestamp();
            // The time is cut to whole seconds, giving text in the form "YYYY/MM/DD hh:mm:ss".
            hh_mm_ss<seconds> t{floor<seconds>(ts - floor<days>(ts))};
            s += " " + TwoDigits(static_cast<unsigned>(t.hours().count())) + ":" +
                 TwoDigits(static_cast<unsigned>(t.minutes().count())) + ":" + TwoDigits(static_cast<unsigned>(t.seconds().count()));
        }
        return s;
    }
    case SQL_BOOLEAN:
        return AsBoolean() ? "True" : "False";
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        char buf[64];
        // 15 significant digits, without trailing zeros.
        std::snprintf(buf, sizeof buf, "%.15g", AsDouble());
        return buf;
    }
    default:
        Mismatch("as text");
    }
}

int64_t TFbField::AsInt64() const {
    if (IsNull()) return 0;
    int64_t v;
    int scale;
    if (ScaledInteger(v, scale)) {
        // A negative scale rounds half away from zero, so NUMERIC 12.5, stored as 125 at scale −1,
        // reads as 13.
        if (scale < 0) return DivRound(v, -scale);
        __int128 r = static_cast<__int128>(v) * Pow10(scale);
        // The product is formed in 128 bits so an out-of-range result is caught before narrowing.
        if (r > std::numeric_limits<int64_t>::max() || r < std::numeric_limits<int64_t>::min()) Mismatch("as a 64-bit integer");
        return static_cast<int64_t>(r);
    }
    unsigned type = Type();
    if (type == SQL_TEXT || type == SQL_VARYING) {
        int decimals;
        // Text must be a whole number: "12" is accepted, but "12.0" is refused because it has one
        // decimal.
        if (!ParseDecimal(RawText(), v, decimals) || decimals != 0) Mismatch("as an integer");
        return v;
    }
    if (type == SQL_BOOLEAN) return AsBoolean() ? 1 : 0;
    if (type == SQL_FLOAT || type == SQL_DOUBLE) {
        double d = AsDouble();
        // The negated comparison also rejects NaN. The bound keeps llround inside the int64_t
        // range.
        if (!(std::fabs(d) < 9.2e18)) Mismatch("as a 64-bit integer");
        return std::llround(d);
    }
    Mismatch("as an integer");
}

int32_t TFbField::AsInteger() const {
    int64_t v = AsInt64();
    // The value is range-checked before narrowing; rounding has already happened in AsInt64.
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) Mismatch("as a 32-bit integer");
    return static_cast<int32_t>(v);
}

// Returns the amount in ten-thousandths. 12.34 stored as 1234 at scale −2 is multiplied by 100,
// giving 123400. 1234500 at scale −6 divides to 12345, while 1234567 throws. Text "1.5" gives 15
// at scale −1, hence 15000.
int64_t TFbField::AsMoney() const {
    if (IsNull()) return 0;
    int64_t v;
    int scale;
    if (!ScaledInteger(v, scale)) {
        unsigned type = Type();
        if (type != SQL_TEXT && type != SQL_VARYING) Mismatch("as an amount");
        int decimals;
        if (!ParseDecimal(RawText(), v, decimals)) Mismatch("as an amount");
        scale = -decimals;
    }
    if (scale < kMoneyScale) {
        int64_t p = Pow10(kMoneyScale - scale);
        if (v % p != 0) Mismatch("as an amount without losing digits");
        return v / p;
    }
    __int128 r = static_cast<__int128>(v) * Pow10(scale - kMoneyScale);
    if (r > std::numeric_limits<int64_t>::max() || r < std::numeric_limits<int64_t>::min()) Mismatch("as an amount");
    return static_cast<int64_t>(r);
}

double TFbField::AsDouble() const {
    if (IsNull()) return 0;
    const unsigned char* d = Data();
    switch (Type()) {
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, d, sizeof f);
        return f;
    }
    case SQL_DOUBLE: {
        double f;
        std::memcpy(&f, d, sizeof f);
        return f;
    }
    default: {
        int64_t v;
        int scale;
        if (!ScaledInteger(v, scale)) Mismatch("as a floating-point number");
        // Values wider than a double's 53-bit mantissa lose precision here.
        return scale < 0 ? static_cast<double>(v) / static_cast<double>(Pow10(-scale))
                         : static_cast<double>(v) * static_cast<double>(Pow10(scale));
    }
    }
}

bool TFbField::AsBoolean() const {
    if (IsNull()) return false;
    // A non-zero byte, or a non-zero integer of any scale, is true.
    if (Type() == SQL_BOOLEAN) return Data()[0] != 0;
    int64_t v;
    int scale;
    if (ScaledInteger(v, scale)) return v != 0;
    Mismatch("as a boolean");
}

year_month_day TFbField::AsDate() const {
    // NULL reads as kZeroDate.
    if (IsNull()) return kZeroDate;
    const unsigned char* d = Data();
    switch (Type()) {
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, d, sizeof v);
        return DecodeDate(v);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v;
        std::memcpy(&v, d, sizeof v);
        return DecodeDate(v.timestamp_date);
    }
    default:
        Mismatch("as a date");
    }
}

FbTimestamp TFbField::AsTimestamp() const {
    // NULL reads as midnight of kZeroDate.
    if (IsNull()) return local_days{kZeroDate};
    const unsigned char* d = Data();
    switch (Type()) {
    case SQL_TYPE_DATE:
        return local_days{AsDate()};
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v;
        std::memcpy(&v, d, sizeof v);
        return local_days{DecodeDate(v.timestamp_date)} + DecodeTime(v.timestamp_time);
    }
    default:
        Mismatch("as a timestamp");
    }
}

std::vector<std::string> TFbField::AsLines() const { return SplitLines(AsString()); }

std::optional<int64_t> SelectInteger(TFbDatabase& db, const std::string& sql) {
    // Runs in its own read-committed transaction. It returns nullopt when there is no row and 0
    // when the first column is NULL.
    TFbTransaction tr(db, {"read_committed", "rec_version", "nowait"});
    tr.StartTransaction();
    TFbQuery q(tr);
    q.SetSQL(sql);
    q.Open();
    std::optional<int64_t> value;
    if (!q.Eof()) value = q.Field(0).AsInt64();
    q.Close();
    tr.Commit();
    return value;
}

}  // namespace rendo
