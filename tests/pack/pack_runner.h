#pragma once
// The built mozaret-pack started as a build pipeline starts it: in a folder, its standard
// input from a file, its output and errors into files, no terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "platform/file_io.h"

extern char** environ;

namespace moz::pack::test {

struct Finished {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path).value_or(std::vector<uint8_t>{});
  return std::string(bytes.begin(), bytes.end());
}

class PackRunner {
 public:
  explicit PackRunner(std::string folder) : folder_(std::move(folder)) {}

  // Starts `program` (mozaret-pack unless given) with `args` and `input` as standard input;
  // the process, or 0 when it could not start.
  pid_t Start(std::vector<std::string> args, const std::string& input = "", const std::string& program = MOZARET_PACK) {
    EXPECT_TRUE(WriteFileAtomically(folder_ + "/stdin", std::vector<uint8_t>(input.begin(), input.end())));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "stdin", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << program;
      return 0;
    }
    return pid;
  }

  Finished Wait(pid_t pid) {
    int status = 0;
    if (pid == 0 || ::waitpid(pid, &status, 0) != pid) return {};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Out(), Err()};
  }

  Finished Run(std::vector<std::string> args, const std::string& input = "", const std::string& program = MOZARET_PACK) {
    return Wait(Start(std::move(args), input, program));
  }

  std::string Out() const { return ReadText(folder_ + "/stdout"); }
  std::string Err() const { return ReadText(folder_ + "/stderr"); }

 private:
  std::string folder_;
};

}  // namespace moz::pack::test
