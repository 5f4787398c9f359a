// A program run as a child process with its own standard input and output: started from an argv
// without a shell under torvik-keeper (src/keeper/keeper.cpp), which gives it a working folder of
// its own, a sandbox that keeps it out of the game's folder, a limit on its standard error, and
// kills everything it started when it is let go or the game ends; read and written by lines with
// deadlines so that nothing it does can hang its host.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvik::engines {

using Steady = std::chrono::steady_clock;

// What the game's own message says of a program it closed itself.
inline constexpr const char* ClosedByTheGame = "closed by the game";

struct StartOptions {
  // The folder whose files (saves, the network room's tokens) the program must not reach, even
  // where the files it is given lie; none when empty (the sandbox still allows it only the system,
  // its own files and its working folder).
  std::string gameFolder;
  // Whether the program runs behind the Landlock sandbox where the kernel has one.
  bool sandbox = true;
  std::string label;                    // how the keeper's notes name it
  std::size_t stderrCap = 64 * 1024;    // standard error passed on; the rest is dropped
};

class ChildProcess {
 public:
  enum class Read { Line, TimedOut, Closed, TooLong, Failed, Interrupted };

  // Starts argv[0] (looked up in PATH when it holds no slash); nullptr with `error` set when the
  // program cannot be started. The keeper ends with the thread that calls this (the parent-death
  // signal follows the thread), so it is called on a thread that outlives the program.
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv, std::string& error,
                                             const StartOptions& options = {});
  // Whether the kernel lets programs be kept out of the game's folder (Landlock).
  static bool SandboxAvailable();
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
  // Makes a WriteLine or ReadLine under way on another thread (and every later one) give up at
  // once; safe to call from any thread.
  void Interrupt();
  // Closes the child's input, gives it `grace` to end, then has it and everything it started
  // killed; reaps it. Returns how it ended ("exited with 0", "killed by signal 11", or
  // ClosedByTheGame when the game ended it).
  std::string Stop(std::chrono::milliseconds grace);
  pid_t Pid() const { return pid_; }

 private:
  ChildProcess(pid_t pid, int in, int out, int wake[2], bool kept)
      : pid_(pid), in_(in), out_(out), wakeRead_(wake[0]), wakeWrite_(wake[1]), kept_(kept) {}
  bool WasInterrupted() const;
  // Waits up to `grace` for the child to end, without reaping it; true when it has.
  bool WaitEnded(std::chrono::milliseconds grace);
  pid_t pid_;
  int in_;   // the child's standard input, our end
  int out_;  // the child's standard output, our end
  int wakeRead_;   // readable once Interrupt was called
  int wakeWrite_;
  bool kept_;  // started under the keeper
  std::string buffer_;
  bool reaped_ = false;
  std::string ended_;
};

}  // namespace torvik::engines
