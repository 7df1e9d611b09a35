#pragma once

namespace rendo {

//! Takes SIGINT, SIGTERM and SIGHUP (a closed terminal) for the program alone: blocks them in the
//! calling thread (and so in every thread started after, the database engine's included, whose own
//! handling would shut every connection under the export in hand) and waits for them in a thread
//! of its own. The first one asks the program to stop after the data sets in hand; a second SIGINT
//! or SIGTERM ends the process at once, a second SIGHUP does not. A signal that the program was
//! started ignoring (nohup) stays ignored. Call it before any other thread exists.
void TakeInterrupts();

//! The number of the first of these signals taken, or 0 while none came.
int InterruptSignal();

//! The exit status of a run that ended with `code`: the shell's 128 + signal after an interrupt,
//! so that a calling script stops too, else `code`.
int ExitStatusAfterInterrupt(int code);

}  // namespace rendo
