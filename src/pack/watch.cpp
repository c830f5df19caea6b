#include "pack/watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <map>
#include <set>

namespace moz::pack {

namespace {

constexpr uint32_t kChanges = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The folders of the files watched, each once: an editor that saves by writing a new file and
// renaming it over the old one changes the folder, not the file it replaces.
class FolderWatch {
 public:
  FolderWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  int fd() const { return fd_; }

  void Watch(const std::vector<std::string>& files) {
    for (const auto& [wd, folder] : folders_) ::inotify_rm_watch(fd_, wd);
    folders_.clear();
    files_ = std::set<std::string>(files.begin(), files.end());
    for (const std::string& folder : FoldersOf(files)) {
      const int wd = ::inotify_add_watch(fd_, folder.c_str(), kChanges);
      if (wd >= 0) folders_[wd] = folder;
    }
  }

  // Reads the events waiting: whether one of them concerns a file watched.
  bool TakeChanges() {
    alignas(inotify_event) char buffer[16 * 1024];
    bool changed = false;
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const auto folder = folders_.find(event->wd);
        if (folder == folders_.end() || event->len == 0) continue;
        const std::string path = (folder->second == "/" ? "" : folder->second) + "/" + event->name;
        changed = changed || files_.contains(path);
      }
    }
    return changed;
  }

 private:
  static std::set<std::string> FoldersOf(const std::vector<std::string>& files) {
    std::set<std::string> folders;
    for (const std::string& file : files) folders.insert(FolderOf(file));
    return folders;
  }

  int fd_;
  std::map<int, std::string> folders_;
  std::set<std::string> files_;
};

// SIGINT and SIGTERM held back while a pack runs, and read as a file between packs.
class EndSignals {
 public:
  EndSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &set_, &before_);
    fd_ = ::signalfd(-1, &set_, SFD_CLOEXEC);
  }
  ~EndSignals() {
    if (fd_ >= 0) ::close(fd_);
    ::sigprocmask(SIG_SETMASK, &before_, nullptr);
  }
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  int fd() const { return fd_; }

  // Takes the signal that came, so that it is not delivered once the mask is restored.
  void Take() const {
    signalfd_siginfo info{};
    (void)!::read(fd_, &info, sizeof info);
  }

 private:
  sigset_t set_{};
  sigset_t before_{};
  int fd_ = -1;
};

enum class Woken { kChange, kEnd, kQuiet };

// Waits for a change to a watched file, the end, or (with a timeout) `timeout_ms` of quiet.
Woken Wait(FolderWatch& watch, const EndSignals& end, int timeout_ms) {
  for (;;) {
    pollfd fds[2] = {{end.fd(), POLLIN, 0}, {watch.fd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout_ms);
    if (ready == 0) return Woken::kQuiet;
    if (ready < 0) continue;  // EINTR
    if (fds[0].revents != 0) {
      end.Take();
      return Woken::kEnd;
    }
    if (watch.TakeChanges()) return Woken::kChange;
  }
}

}  // namespace

bool WatchAndPack(const Inputs& inputs, const std::function<void()>& pack, int settle_ms) {
  const EndSignals end;
  FolderWatch watch;
  if (end.fd() < 0 || watch.fd() < 0) return false;
  for (;;) {
    // Watched before the pack, so that a change while it runs gives the next.
    watch.Watch(inputs());
    pack();
    if (Wait(watch, end, -1) == Woken::kEnd) return true;
    for (Woken woken; (woken = Wait(watch, end, settle_ms)) != Woken::kQuiet;) {
      if (woken == Woken::kEnd) return true;
    }
  }
}

}  // namespace moz::pack
