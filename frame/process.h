#pragma once

#include <signal.h>

namespace sheetconv {

/// Sets up the process for one run, before it opens anything:
/// - descriptors 0, 1 and 2 that are closed are opened on /dev/null, so neither the
///   sheet nor the output can take the place of standard output;
/// - a file size limit makes a write fail (SIGXFSZ is ignored) instead of killing;
/// - every signal whose default action ends the process (those not already ignored;
///   the crash signals only where no sanitizer reports them) removes the run's
///   temporary output file, then ends the process by the same signal, or, where
///   that does not end it (as pid 1), with status 128 + the signal's number;
/// - a free store that runs out prints MsgOutOfMemory and MsgStop, removes the
///   temporary output file and ends the process with status 1.
void PrepareProcess();

/// While alive, the signals that end a run are held back, so that a temporary file
/// and its registration come and go together, and the bytes of an output go out whole.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

  /// The run has succeeded: the signals stay held until the process ends, so that a
  /// signal that comes after cannot make its ending look like a failure.
  void KeepUntilTheEnd() { keep_ = true; }

 private:
  sigset_t previous_;
  bool keep_ = false;
};

/// Makes the file name in the folder open at descriptor folder the one that an
/// interrupted or out-of-memory run removes. False when the name is too long to
/// keep. Call under a SignalHold.
bool RegisterTemporary(int folder, const char* name);
/// The registered file is gone or has become the output. Call under a SignalHold.
void ForgetTemporary();

}  // namespace sheetconv
