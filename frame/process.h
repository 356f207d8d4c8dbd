#pragma once

#include <signal.h>

namespace sheetconv {

/// Sets up the process for one run, before it opens anything:
/// - descriptors 0, 1 and 2 that are closed are opened on /dev/null, so neither the
///   sheet nor the output can take the place of standard output;
/// - a file size limit makes a write fail (SIGXFSZ is ignored) instead of killing;
/// - SIGINT, SIGTERM, SIGHUP and SIGPIPE (those not already ignored) remove the run's
///   temporary output file, then end the process by the same signal;
/// - a free store that runs out prints MsgOutOfMemory and MsgStop, removes the
///   temporary output file and ends the process with status 1.
void PrepareProcess();

/// While alive, the signals that end a run are held back, so that a temporary file
/// and its registration come and go together.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previous_;
};

/// Makes path the file that an interrupted or out-of-memory run removes. False when
/// the path is too long to keep. Call under a SignalHold.
bool RegisterTemporary(const char* path);
/// The registered file is gone or has become the output. Call under a SignalHold.
void ForgetTemporary();

}  // namespace sheetconv
