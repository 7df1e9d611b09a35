#pragma once
#include <string>
#include <vector>

namespace rendo {

class TFbDatabase;

//! One statement of a script, without its terminator, and the line it starts on (from 1).
struct SqlScriptStatement {
    std::string text;
    int line = 0;
};

//! Splits a script into statements the way the interactive tool reads it: statements end at the
//! current terminator (";" until "SET TERM" changes it) outside literals, quoted names and
//! comments; comments before a statement are dropped; "SET TERM" itself is consumed.
std::vector<SqlScriptStatement> SplitSqlScript(const std::string& script);

//! Applies a UTF-8 script to an attached database: every statement in one transaction, committed
//! after each definition statement (as the interactive tool's automatic DDL commit does), at
//! COMMIT and at the end; ROLLBACK rolls back. Settings of the interactive tool (SET SQL DIALECT,
//! SET NAMES, SET AUTODDL, ...) are accepted and ignored; CREATE DATABASE and CONNECT are refused
//! (create or attach the database first). On a failure the open work is rolled back and the error
//! is raised with "<source>:<line>: " in front of its message (EFbError keeps its codes).
void RunSqlScript(TFbDatabase& database, const std::string& script, const std::string& sourceName = "script");

//! Reads a script file and applies it as RunSqlScript does.
void RunSqlScriptFile(TFbDatabase& database, const std::string& path);

}  // namespace rendo
