/*
 * Passes the whole command line to the validation helper and exits with its status.
 */
#include "FbValidationProcess.h"

int main(int argc, char** argv) { return rendo::RunValidationHelper(argc, argv); }
