/*
 * Tests that a folder counts as private only when it is this user's own and closed to others, that
 * neither the server nor a client uses a folder that is not private, that a peer is known by its
 * socket credentials, and that a program run as another user is kept out, first by the folder's
 * mode and then by the server itself. The last test needs root and runs the server's event loop
 * while a forked child tries to connect.
 */
#include "platform/qt/hand_over.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"
#include "support/window_driver.h"

namespace moz {
namespace {

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

TEST(HandOver, OnlyAFolderOfThisUserClosedToOthersIsPrivate) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string path;
    bool is_private;
  };
  const std::string open_folder = dir.File("open");
  std::filesystem::create_directory(open_folder);
  ::chmod(open_folder.c_str(), 0750);
  // The link points at the private folder, yet it must still count as not private.
  std::filesystem::create_directory_symlink(dir.path(), dir.File("link"));
  const std::string file = dir.File("file");
  ::close(::creat(file.c_str(), 0600));
  const std::vector<Case> cases = {
      {"own and closed", dir.path(), true},
      {"open to the group", open_folder, false},
      {"a link to a private folder", dir.File("link"), false},
      {"a file", file, false},
      {"missing", dir.File("missing"), false},
  };
  ::chmod(dir.path().c_str(), 0700);
  for (const Case& c : cases) EXPECT_EQ(IsPrivateFolder(ToQString(c.path)), c.is_private) << c.name;

  // Neither end uses a folder that is not private.
  HandOverServer server(ToQString(open_folder + "/Mozaret.socket"), [](const std::string&) {});
  // A server on a folder that is not private neither listens nor leaves a socket file behind.
  EXPECT_FALSE(server.Listening());
  EXPECT_FALSE(std::filesystem::exists(open_folder + "/Mozaret.socket"));
  EXPECT_FALSE(HandOver(ToQString(open_folder + "/Mozaret.socket"), "/s/hero.Gat"));
}

TEST(HandOver, PeerOfThisUserIsKnownByItsCredentials) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  // Both ends of a socketpair belong to this process, so the credentials match.
  EXPECT_TRUE(PeerIsThisUser(ends[0]));
  ::close(ends[0]);
  ::close(ends[1]);
  EXPECT_FALSE(PeerIsThisUser(-1));
}

// What a program of user `uid` gets from the socket: 3 it cannot connect, 2 its catalogue was
// taken, 0 it was turned away. Only async-signal-safe calls after the fork.
int TryAsOtherUser(const std::string& socket_path, uid_t uid) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The group is set before the user because, once root is dropped, the group can no longer be
    // changed.
    if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(4);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
    static const char kMessage[] = "/s/hero.Gat";
    // MSG_NOSIGNAL turns a closed socket into a failed send rather than a SIGPIPE that would kill
    // the child; a short send counts as turned away.
    if (::send(fd, kMessage, sizeof kMessage, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof kMessage)) ::_exit(0);
    char answer = 0;
    ::_exit(::read(fd, &answer, 1) == 1 && answer == '1' ? 2 : 0);
  }
  int status = 0;
  // The server answers from this process's event loop meanwhile.
  while (::waitpid(child, &status, WNOHANG) == 0) test::ProcessEvents();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HandOver, AnotherUsersProgramNeverReachesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a program as another user";
  constexpr uid_t kNobody = 65534;
  test::TempDir dir;
  ::chmod(dir.path().c_str(), 0700);
  const std::string socket_path = dir.File("Mozaret.socket");
  std::vector<std::string> taken;
  HandOverServer server(ToQString(socket_path), [&](const std::string& catalogue) { taken.push_back(catalogue); });
  ASSERT_TRUE(server.Listening());
  // With the folder at 0700, nobody cannot reach the socket, so connect fails.
  EXPECT_EQ(TryAsOtherUser(socket_path, kNobody), 3) << "the folder keeps it out";

  // Even with the folder and the socket opened to everyone, the server turns it away.
  ::chmod(dir.path().c_str(), 0711);
  ::chmod(socket_path.c_str(), 0777);
  // With the folder at 0711 and the socket at 0777, connect succeeds, so only the server's own
  // check on the peer can refuse it.
  EXPECT_EQ(TryAsOtherUser(socket_path, kNobody), 0);
  // Pending events are run so that a catalogue delivered late would still reach `taken`.
  test::ProcessEvents();
  EXPECT_TRUE(taken.empty());
}

}  // namespace
}  // namespace moz
