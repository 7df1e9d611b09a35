#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "FbParamSql.h"
#include "FbRef.h"
#include "ZeroDate.h"

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
}  // namespace Firebird

namespace rendo {

class TFbDatabase;
class TFbTransaction;
class TFbQuery;

//! Date and time as the database stores a TIMESTAMP (no time zone), to the microsecond.
using FbTimestamp = std::chrono::local_time<std::chrono::microseconds>;


//! A value for a `:NAME` parameter. Unassigned and cleared parameters are NULL.
class TFbParam {
public:
    explicit TFbParam(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    void Clear() { value_ = std::monostate{}; }
    //! UTF-8 text; sent as CP932 bytes (a character without a CP932 form is an EncodingError).
    void SetString(const std::string& utf8) { value_.emplace<Text>(utf8); }
    void SetInteger(int32_t v) { value_ = v; }
    void SetInt64(int64_t v) { value_ = v; }
    //! An amount in ten-thousandths, sent as NUMERIC(18,4) exactly.
    void SetMoney(int64_t tenThousandths) { value_ = Money{tenThousandths}; }
    void SetDouble(double v) { value_ = v; }
    void SetBoolean(bool v) { value_ = v; }
    void SetDate(std::chrono::year_month_day v) { value_ = v; }
    void SetTimestamp(FbTimestamp v) { value_ = v; }
    //! Text lines for a text blob, joined with CR LF as the platform stores memo texts.
    void SetLines(const std::vector<std::string>& lines);

    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }

private:
    friend class TFbQuery;
    // A text parameter may be a password (the logon's): its bytes are wiped when it goes.
    struct Text {
        explicit Text(const std::string& text) : utf8(text) {}
        Text(const Text&) = default;
        Text& operator=(const Text&) = default;
        ~Text();
        std::string utf8;
    };
    struct Money {
        int64_t value;
    };
    std::string name_;
    std::variant<std::monostate, Text, int32_t, int64_t, Money, double, bool, std::chrono::year_month_day,
                 FbTimestamp>
        value_;
};

//! One column of the current row. NULL reads as empty text, zero, false or the zero date (kZeroDate).
class TFbField {
public:
    //! Where a column sits in the row buffer and how it is stored: fixed for the prepared statement,
    //! so it is read from the metadata once instead of at every value.
    struct TLayout {
        unsigned type = 0;  // SQL_* without the nullable bit
        int scale = 0;
        unsigned offset = 0;
        unsigned nullOffset = 0;
        unsigned length = 0;
        unsigned charSet = 0;
    };
    TFbField(TFbQuery& query, std::string name, const TLayout& layout)
        : query_(&query), name_(std::move(name)), layout_(layout) {}
    const std::string& FieldName() const { return name_; }

    bool IsNull() const;
    //! Text columns decoded from CP932 (CHAR without its trailing blanks; OCTETS as raw bytes);
    //! numbers and dates as their text; a text blob as its whole text.
    std::string AsString() const;
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    //! The value in ten-thousandths, exactly; a value with finer digits that are not zero is an error.
    int64_t AsMoney() const;
    double AsDouble() const;
    bool AsBoolean() const;
    std::chrono::year_month_day AsDate() const;
    FbTimestamp AsTimestamp() const;
    //! A text blob (or any text) split into lines at CR LF, LF or CR.
    std::vector<std::string> AsLines() const;

private:
    const unsigned char* Data() const;
    unsigned Type() const;
    int Scale() const;
    //! An integer column and its scale; throws for other types.
    bool ScaledInteger(int64_t& value, int& scale) const;
    std::string RawText() const;
    [[noreturn]] void Mismatch(const char* asked) const;

    TFbQuery* query_;
    std::string name_;
    TLayout layout_;
};

//! A statement on one database and transaction: a SELECT read row by row, or any other statement.
//! `:NAME` in the text is a parameter (a name used twice is one parameter; names ignore case)
//! unless ParamCheck is off, which stored-procedure bodies in scripts need.
class TFbQuery {
public:
    //! Bound to `transaction` and its database.
    explicit TFbQuery(TFbTransaction& transaction, std::string name = {});
    //! Bound to `database` and its default transaction.
    explicit TFbQuery(TFbDatabase& database, std::string name = {});
    ~TFbQuery();
    TFbQuery(const TFbQuery&) = delete;
    TFbQuery& operator=(const TFbQuery&) = delete;

    const std::string& Name() const { return name_; }
    TFbDatabase& Database() const { return *database_; }
    TFbTransaction& Transaction() const { return *transaction_; }
    //! Binds to another transaction (and its database); unprepares.
    void SetTransaction(TFbTransaction& transaction);

    //! Replaces the text (unprepares, forgets the parameter values).
    void SetSQL(const std::string& sql);
    //! Appends a line to the text, as statements spread over several lines are written.
    void AddSQL(const std::string& line);
    void ClearSQL() { SetSQL({}); }
    const std::string& SQL() const { return sql_; }
    void SetParamCheck(bool on);
    bool ParamCheck() const { return paramCheck_; }

    std::vector<TFbParam>& Params() { return params_; }
    //! The parameter of that name; throws EFbClientError when the text has none.
    TFbParam& ParamByName(const std::string& name);

    void Prepare();
    bool Prepared() const { return static_cast<bool>(statement_); }
    void Unprepare() noexcept;

    //! Runs the statement. A SELECT (or a selectable procedure) opens a cursor on its first row;
    //! an EXECUTE PROCEDURE presents its outputs as the only row; anything else has no rows.
    void Open();
    //! The same run, under the name statements are usually run by.
    void ExecSQL() { Open(); }
    bool Eof() const { return eof_; }
    void Next();
    //! Closes the cursor (the statement stays prepared).
    void Close() noexcept;
    bool Active() const { return open_; }
    //! Rows inserted, updated or deleted by the last run.
    int64_t RowsAffected() const;

    size_t FieldCount() const { return fields_.size(); }
    TFbField& Field(size_t i) { return fields_.at(i); }
    TFbField& FieldByName(const std::string& name);
    TFbField* FindField(const std::string& name);

private:
    friend class TFbField;
    friend class TFbDatabase;
    friend class TFbTransaction;
    void Register();
    void Unregister();
    void CheckRunnable() const;
    void ParseText();
    std::vector<unsigned char> BuildInput(fb::Ref<Firebird::IMessageMetadata>& metadata);
    void ReleaseHandles(bool talkToServer) noexcept;
    void CloseCursor(bool talkToServer) noexcept;

    std::string name_;
    TFbDatabase* database_;
    TFbTransaction* transaction_;
    std::string sql_;
    bool paramCheck_ = true;
    ParsedSql parsed_;
    std::vector<TFbParam> params_;

    fb::Ref<Firebird::IStatement> statement_;
    fb::Ref<Firebird::IMessageMetadata> inMeta_;
    fb::Ref<Firebird::IMessageMetadata> outMeta_;
    fb::Ref<Firebird::IResultSet> cursor_;
    std::vector<unsigned char> row_;
    std::vector<TFbField> fields_;
    bool hasCursor_ = false;
    bool open_ = false;
    bool eof_ = true;
};

//! The first column of the first row of `sql` (a count, a setting), read in a read-committed
//! transaction of its own on `db`; nothing when there is no row.
std::optional<int64_t> SelectInteger(TFbDatabase& db, const std::string& sql);

}  // namespace rendo
