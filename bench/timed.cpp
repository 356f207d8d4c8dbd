// timed [-o FILE] PROGRAM ARGS...: runs the program with standard input on /dev/null
// and standard output on FILE (created or truncated) or /dev/null, and prints its
// wall time in seconds and its exit status.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  int first = 1;
  const char* output = "/dev/null";
  if (argc > 2 && std::strcmp(argv[1], "-o") == 0) {
    output = argv[2];
    first = 3;
  }
  if (argc <= first) return 2;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    execv(argv[first], argv + first);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %d\n", seconds.count(), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
