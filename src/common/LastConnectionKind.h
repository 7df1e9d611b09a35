#pragma once

namespace rendo {

//! The connection kind of the last successful logon (APPLICATION/CONNECT of the client settings
//! file): 0 stand-alone, 1 client/server, 2 server-based computing. A missing file or value gives 0.
int ReadLastConnectionKind();
//! Remembers the connection kind of a successful logon. Throws std::runtime_error when the file
//! cannot be written.
void WriteLastConnectionKind(int kind);

}  // namespace rendo
