// timed [-n ROUNDS] COMMAND [-- COMMAND ...]
//   COMMAND: [-o FILE] PROGRAM ARGS...
//
// Runs the commands one after the other, ROUNDS times (1 by default), each with
// standard input on /dev/null and standard output on FILE (created or truncated by
// the child before it starts the program, so that cost is the command's) or
// /dev/null. Prints one line per round: the wall time of each command in seconds,
// from before its fork to after its wait. A command that fails stops the run: its
// exit status goes to standard error and the helper exits with 1.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Command {
  const char* output = "/dev/null";
  std::vector<char*> argv;  // ends with a null pointer
};

// Splits argv at each "--" into commands; returns an empty list if one is empty.
std::vector<Command> parse(int argc, char** argv, int first) {
  std::vector<Command> commands(1);
  for (int i = first; i < argc; ++i) {
    Command& current = commands.back();
    if (std::strcmp(argv[i], "--") == 0) {
      commands.emplace_back();
    } else if (current.argv.empty() && std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      current.output = argv[++i];
    } else {
      current.argv.push_back(argv[i]);
    }
  }
  for (Command& command : commands) {
    if (command.argv.empty()) return {};
    command.argv.push_back(nullptr);
  }
  return commands;
}

// Runs one command to its end; returns its wall time in seconds, or -1 if it failed.
double run(const Command& command) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(command.output, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    execv(command.argv[0], command.argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s: %s %d\n", command.argv[0], WIFEXITED(status) ? "exit status" : "signal",
                 WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
    return -1;
  }
  return seconds.count();
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  long rounds = 1;
  if (argc > 2 && std::strcmp(argv[1], "-n") == 0) {
    rounds = std::strtol(argv[2], nullptr, 10);
    first = 3;
  }
  std::vector<Command> commands = parse(argc, argv, first);
  if (commands.empty() || rounds < 1) {
    std::fprintf(stderr, "usage: timed [-n ROUNDS] [-o FILE] PROGRAM ARGS... [-- [-o FILE] PROGRAM ARGS...]...\n");
    return 2;
  }
  std::vector<double> times(commands.size());
  for (long round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
      times[i] = run(commands[i]);
      if (times[i] < 0) return 1;
    }
    for (std::size_t i = 0; i < times.size(); ++i) std::printf(i ? " %.6f" : "%.6f", times[i]);
    std::printf("\n");
  }
  return 0;
}
