// A program run as a child process with its own standard input and output: started from an argv
// without a shell, in a process group of its own, read and written by lines with deadlines so
// that nothing it does can hang its host, and killed and reaped when it is let go.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvik::engines {

using Steady = std::chrono::steady_clock;

class ChildProcess {
 public:
  enum class Read { Line, TimedOut, Closed, TooLong, Failed };

  // Starts argv[0] (looked up in PATH when it holds no slash); nullptr with `error` set when the
  // program cannot be started.
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv, std::string& error);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Writes `line` (one line or several joined by newlines) and a newline; false when the child does not take it before `deadline` or its
  // input is closed. A closed pipe never raises SIGPIPE in this process.
  bool WriteLine(std::string_view line, Steady::time_point deadline);
  // The next line without its newline (and without a '\r' before it). A line longer than
  // `maxBytes` is refused without waiting for its end.
  Read ReadLine(std::string& line, Steady::time_point deadline, std::size_t maxBytes);
  // Whether the child has written anything not yet read (output nobody asked for).
  bool HasOutput();
  // Closes the child's input, gives it `grace` to end, then kills its group; reaps it. Returns a
  // description of how it ended ("exited with 0", "killed by signal 9").
  std::string Stop(std::chrono::milliseconds grace);

 private:
  ChildProcess(pid_t pid, int in, int out) : pid_(pid), in_(in), out_(out) {}
  pid_t pid_;
  int in_;   // the child's standard input, our end
  int out_;  // the child's standard output, our end
  std::string buffer_;
  bool reaped_ = false;
  std::string ended_;
};

}  // namespace torvik::engines
