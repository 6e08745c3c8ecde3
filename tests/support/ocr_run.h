#pragma once

// Runs vireon-ocr for a test and collects what it gave: the command in process through
// RunCommandLine, or the built program as a process of its own for what only a process
// shows (the exit status of main, the real output streams, a terminal).
//
// Header-only: only test programs that link vireon_ocr_lib include it.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/ocr_command.h"

namespace vireon::testing {

struct OcrRun {
  int status = -1;  // the exit status; -1 when the process did not exit by itself
  std::string out;
  std::string err;
};

// The command line after the program name, run in this process.
inline OcrRun RunOcr(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int status = ocr::RunCommandLine(arguments, out, err);
  return {status, out.str(), err.str()};
}

namespace detail {

inline std::vector<char*> ArgumentPointers(std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return pointers;
}

inline int ExitStatusOf(pid_t child) {
  int raw = 0;
  while (::waitpid(child, &raw, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace detail

// `program` as a process with `arguments`, standard input from /dev/null and both output
// streams read through pipes until it closes them.
// `environment` changes the child's environment as env(1) arguments do: "-u", "NAME"
// removes a variable, "NAME=value" sets one.
inline OcrRun RunOcrProcess(const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment = {}) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers = detail::ArgumentPointers(argv);

  int outPipe[2], errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return {};
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(outPipe[1], STDOUT_FILENO) < 0 ||
        ::dup2(errPipe[1], STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    for (std::size_t i = 0; i < environment.size(); ++i) {
      const std::string& setting = environment[i];
      if (setting == "-u" && i + 1 < environment.size()) {
        ::unsetenv(environment[++i].c_str());
      } else if (const std::size_t equals = setting.find('='); equals != std::string::npos) {
        ::setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
      }
    }
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  OcrRun run;
  if (child < 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return run;
  }
  // Both pipes at once: a full one would otherwise stall the program.
  pollfd streams[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    if (::poll(streams, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      const ssize_t count = ::read(streams[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        ::close(streams[i].fd);
        streams[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& stream : streams) {
    if (stream.fd >= 0) ::close(stream.fd);
  }
  run.status = detail::ExitStatusOf(child);
  return run;
}

// `program` with standard error on a pseudo-terminal and standard output to the file
// `outPath`; `err` holds what the terminal showed.
inline OcrRun RunOcrOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& outPath) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers = detail::ArgumentPointers(argv);

  OcrRun run;
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(127);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  if (child < 0) return run;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(terminal, buffer, sizeof buffer);
    if (count > 0) {
      run.err.append(buffer, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // the child closed the terminal: EIO on Linux
    }
  }
  ::close(terminal);
  run.status = detail::ExitStatusOf(child);
  return run;
}

}  // namespace vireon::testing
