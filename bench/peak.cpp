// peak PROGRAM ARGS...: runs the program with standard input and output on /dev/null
// and prints its wall time in seconds, its peak resident memory in bytes and its exit
// status. Started from this small process, the child's peak is its own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %ld %d\n", seconds.count(), usage.ru_maxrss * 1024L, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
