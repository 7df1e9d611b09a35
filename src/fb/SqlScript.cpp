/*
 * Splits a script text into statements and runs them on a database through one transaction and one
 * reusable query. SplitSqlScript scans character by character, tracking the current terminator and
 * the line each statement starts on. RunSqlScript then sorts each statement by its first two words
 * and decides whether to skip it, commit, roll back, refuse it or execute it. Errors from either
 * stage are rethrown with the source name and the statement's line in front.
 */
#include "SqlScript.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "AtomicFile.h"
#include "FbDatabase.h"
#include "FbError.h"
#include "FbQuery.h"
#include "FbTransaction.h"

namespace rendo {

namespace {

// Uppercases byte by byte; the unsigned char cast keeps bytes above 127 from reaching toupper as
// negative values.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Returns at most `count` whitespace-separated words, uppercased so keyword checks ignore case;
// fewer when the text runs out.
std::vector<std::string> Words(const std::string& text, size_t count) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (words.size() < count && in >> w) words.push_back(Upper(w));
    return words;
}

// Strips spaces, tabs, carriage returns and line feeds from both ends; a text made only of those
// gives an empty string.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::vector<SqlScriptStatement> SplitSqlScript(const std::string& script) {
    std::vector<SqlScriptStatement> out;
    std::string terminator = ";";
    std::string current;
    // `line` counts every newline consumed, including those inside comments and literals;
    // `startLine` stays 0 until a statement's first non-blank character is seen.
    int line = 1;
    int startLine = 0;
    size_t i = 0;
    const size_t n = script.size();

    // Ends the statement collected so far: blank text, as between two adjacent terminators, yields
    // nothing, and SET TERM changes the terminator instead of producing a statement.
    auto emit = [&]() {
        std::string text = Trim(current);
        current.clear();
        int at = startLine;
        startLine = 0;
        if (text.empty()) return;
        std::vector<std::string> w = Words(text, 2);
        if (w.size() == 2 && w[0] == "SET" && w[1] == "TERM") {
            std::istringstream in(text);
            std::string set, word, term, next;
            in >> set >> word >> term >> next;
            if (next.empty() && !term.empty()) {
                terminator = term;
                return;
            }
            throw std::runtime_error("line " + std::to_string(at) + ": malformed SET TERM");
        }
        out.push_back({text, at});
    };

    while (i < n) {
        char c = script[i];
        bool blankSoFar = Trim(current).empty();
        if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            size_t eol = script.find('\n', i);
            if (eol == std::string::npos) eol = n;
            // Comments before a statement are not part of it.
            if (!blankSoFar) current.append(script, i, eol - i);
            // The newline itself is left for the plain branch below, which counts it.
            i = eol;
            continue;
        }
        if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            size_t close = script.find("*/", i + 2);
            size_t end = close == std::string::npos ? n : close + 2;
            // The plain branch never sees these newlines, so they are counted here; an unclosed
            // comment runs to the end of the script.
            line += static_cast<int>(std::count(script.begin() + static_cast<long>(i), script.begin() + static_cast<long>(end), '\n'));
            if (!blankSoFar) current.append(script, i, end - i);
            i = end;
            continue;
        }
        // Comments and literals are consumed whole when they start, so a terminator inside one is
        // never matched here.
        if (script.compare(i, terminator.size(), terminator) == 0) {
            i += terminator.size();  // before emit(), which may change the terminator
            emit();
            continue;
        }
        // Comments and leading whitespace never set the start line; the first other character, a
        // quote included, does.
        if (!std::isspace(static_cast<unsigned char>(c)) && blankSoFar && startLine == 0) startLine = line;
        if (c == '\'' || c == '"') {
            // A literal or quoted name runs to the next identical quote with no escape handling; a
            // doubled quote just closes one run and opens the next, giving the same text. An
            // unclosed one runs to the end.
            size_t close = script.find(c, i + 1);
            size_t end = close == std::string::npos ? n : close + 1;
            line += static_cast<int>(std::count(script.begin() + static_cast<long>(i), script.begin() + static_cast<long>(end), '\n'));
            current.append(script, i, end - i);
            i = end;
            continue;
        }
        if (c == '\n') ++line;
        current += c;
        ++i;
    }
    // Text after the last terminator still becomes a statement.
    emit();
    return out;
}

namespace {

enum class Kind { Ignore, Commit, Rollback, Definition, Other, Refused };

// For example "set sql dialect 3" gives SET, SQL and is ignored, while "SET GENERATOR g TO 5" is a
// definition; only the first word decides COMMIT and ROLLBACK, so COMMIT WORK matches too.
Kind Classify(const std::string& text) {
    std::vector<std::string> w = Words(text, 2);
    if (w.empty()) return Kind::Ignore;
    const std::string& first = w[0];
    std::string second = w.size() > 1 ? w[1] : std::string();
    if (first == "COMMIT") return Kind::Commit;
    if (first == "ROLLBACK") return Kind::Rollback;
    if (first == "CONNECT" || (first == "CREATE" && (second == "DATABASE" || second == "SCHEMA"))) return Kind::Refused;
    if (first == "SET") {
        static const char* kToolSettings[] = {"SQL", "NAMES", "AUTODDL", "ECHO", "BAIL", "LIST", "WARNINGS",
                                              "STATS", "PLAN", "PLANONLY", "COUNT", "HEADING", "BLOB", "TIME",
                                              "WIDTH", "ROWCOUNT", "SQLDA_DISPLAY"};
        for (const char* s : kToolSettings)
            if (second == s) return Kind::Ignore;
        return Kind::Definition;  // SET GENERATOR, SET STATISTICS
    }
    static const char* kDefinitions[] = {"CREATE", "ALTER", "DROP", "RECREATE", "DECLARE", "GRANT", "REVOKE", "COMMENT"};
    for (const char* d : kDefinitions)
        if (first == d) return Kind::Definition;
    return Kind::Other;
}

}  // namespace

void RunSqlScript(TFbDatabase& database, const std::string& script, const std::string& sourceName) {
    std::vector<SqlScriptStatement> statements;
    // Split errors already carry "line N: " and get only the source name in front.
    try {
        statements = SplitSqlScript(script);
    } catch (const std::exception& e) {
        throw std::runtime_error(sourceName + ": " + e.what());
    }
    TFbTransaction transaction(database, {"concurrency", "nowait", "write"}, "script");
    TFbQuery query(transaction, "script");
    query.SetParamCheck(false);
    // The line of the statement being run; a failure in the final commit reports the last
    // statement's line.
    int at = 0;
    try {
        for (const SqlScriptStatement& s : statements) {
            at = s.line;
            Kind kind = Classify(s.text);
            switch (kind) {
            case Kind::Ignore:
                break;
            case Kind::Commit:
                // Only when active, so repeated COMMIT or ROLLBACK statements do nothing more.
                if (transaction.Active()) transaction.Commit();
                break;
            case Kind::Rollback:
                if (transaction.Active()) transaction.Rollback();
                break;
            case Kind::Refused:
                throw std::runtime_error("CREATE DATABASE and CONNECT are not run from scripts: " + s.text.substr(0, 60));
            case Kind::Definition:
            case Kind::Other:
                // After a commit or rollback the next statement starts a new transaction.
                if (!transaction.Active()) transaction.StartTransaction();
                query.SetSQL(s.text);
                query.ExecSQL();
                query.Unprepare();
                // Definitions are committed at once, so later statements can use what they create;
                // other statements wait for COMMIT or the end.
                if (kind == Kind::Definition) transaction.Commit();
                break;
            }
        }
        // Commits the work of statements after the last COMMIT or definition.
        if (transaction.Active()) transaction.Commit();
    } catch (const EFbError& e) {
        std::string where = sourceName + ":" + std::to_string(at) + ": ";
        throw EFbError(e.ErrorCode(), e.SQLCode(), where + e.what());
    } catch (const std::exception& e) {
        throw std::runtime_error(sourceName + ":" + std::to_string(at) + ": " + e.what());
    }
}

// The path serves as the source name in error messages.
void RunSqlScriptFile(TFbDatabase& database, const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) throw std::runtime_error("cannot read " + path);
    RunSqlScript(database, text, path);
}

}  // namespace rendo
