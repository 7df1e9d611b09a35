#pragma once

namespace rendo {

// Where the wall time of a run goes, for bench/export-bench: with RENDO_PHASE_TIMES=1 in the
// environment every phase that ends prints one line "rendo-phase: <name> <seconds>" to standard
// error. Without it nothing is measured or printed.

//! Ends the phase in hand (if any) and starts `name`; the phases of a run follow each other and
//! together cover it from the first call to the end of the process. A name may come back; the
//! reader adds its times up. Called from one thread only.
void PhaseBegins(const char* name);

//! Reports work that ran beside the phases (on another thread) and took `seconds`; it is not
//! part of any phase: "rendo-phase-aside: <name> <seconds>".
void PhaseAside(const char* name, double seconds);

//! True when the phases are printed.
bool PhaseTimesWanted();

}  // namespace rendo
