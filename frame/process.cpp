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

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_HWADDRESS__)
#define SHEETCONV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(hwaddress_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define SHEETCONV_SANITIZED 1
#endif
#endif

namespace sheetconv {
namespace {

// The signals whose default action ends the process and that a handler can catch.
constexpr int kEndingSignals[] = {
    SIGINT,  SIGTERM,   SIGHUP,  SIGPIPE, SIGQUIT, SIGUSR1,   SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT, SIGSYS,  SIGTRAP,
#ifndef SHEETCONV_SANITIZED
    // A sanitizer reports these itself, from its own handlers.
    SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,  SIGABRT,
#endif
};

// The registered temporary file, read by the handlers below: a folder descriptor and
// a fixed buffer, so that removing it needs nothing but unlinkat.
char temporaryName[NAME_MAX + 1];
volatile sig_atomic_t temporaryFolder = -1;

void RemoveTemporary() {
  if (temporaryFolder >= 0) {
    unlinkat(temporaryFolder, temporaryName, 0);
    temporaryFolder = -1;
  }
}

template <typename Each>
void ForEachEndingSignal(Each each) {
  for (int signal : kEndingSignals) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

// Installed with SA_RESETHAND, so the signal's default action is back in place.
void OnEndingSignal(int signal) {
  RemoveTemporary();
  // The signal is blocked while its handler runs: raised again, it is delivered,
  // and ends the process, once it is unblocked.
  raise(signal);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  // Still here: the default action does not end this process (pid 1 of a namespace).
  _exit(128 + signal);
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
  ForEachEndingSignal([&set](int signal) { sigaddset(&set, signal); });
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
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  // A signal the caller ignores (nohup, a background job) stays ignored. The handler
  // goes in first and out again in that rare case, one call per signal; held
  // meanwhile, such a signal is dropped when it is ignored again.
  SignalHold hold;
  ForEachEndingSignal([&action](int signal) {
    struct sigaction previous {};
    if (sigaction(signal, &action, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      sigaction(signal, &previous, nullptr);
    }
  });

  std::set_new_handler(OnOutOfMemory);
}

SignalHold::SignalHold() {
  sigset_t set = EndingSignals();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalHold::~SignalHold() {
  if (!keep_) sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

bool RegisterTemporary(int folder, const char* name) {
  const std::size_t length = std::strlen(name);
  if (folder < 0 || length >= sizeof temporaryName) return false;
  std::memcpy(temporaryName, name, length + 1);
  temporaryFolder = folder;
  return true;
}

void ForgetTemporary() { temporaryFolder = -1; }

}  // namespace sheetconv
