#include "frame/process.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "frame/messages.h"

namespace sheetconv {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The registered temporary file, read by the handlers below: a fixed buffer, so that
// removing it needs nothing but unlink.
char temporaryPath[PATH_MAX];
volatile sig_atomic_t haveTemporary = 0;

void RemoveTemporary() {
  if (haveTemporary != 0) {
    unlink(temporaryPath);
    haveTemporary = 0;
  }
}

// Installed with SA_RESETHAND: the raised signal stays blocked until the handler
// returns, then ends the process by its default action.
void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  RemoveTemporary();
  raise(signal);
  errno = savedErrno;
}

void OnOutOfMemory() {
  RemoveTemporary();
  // Both texts have no placeholder, so they go out without formatting (which would
  // need the free store).
  std::fwrite(MsgOutOfMemory, 1, sizeof MsgOutOfMemory - 1, stdout);
  std::fwrite(MsgStop, 1, sizeof MsgStop - 1, stdout);
  std::fflush(stdout);
  _exit(1);
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void PrepareProcess() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // The lowest free descriptor is fd itself, since those below it are open.
      if (open("/dev/null", O_RDWR) != fd) _exit(1);
    }
  }

  signal(SIGXFSZ, SIG_IGN);
  for (int signal : kEndingSignals) {
    struct sigaction current {};
    // A signal the caller ignores (nohup, a background job) stays ignored.
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }

  std::set_new_handler(OnOutOfMemory);
}

SignalHold::SignalHold() {
  sigset_t set = EndingSignals();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalHold::~SignalHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

bool RegisterTemporary(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= sizeof temporaryPath) return false;
  std::memcpy(temporaryPath, path, length + 1);
  haveTemporary = 1;
  return true;
}

void ForgetTemporary() { haveTemporary = 0; }

}  // namespace sheetconv
