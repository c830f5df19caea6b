#pragma once
// A catalogue named to a second start of the program is handed to the copy already running,
// over a local socket beside the single-instance lock in the user's runtime folder.
//
// Only the user's own programs reach that socket: the folder must be the user's and closed to
// everyone else, the socket is made for the user alone, and each end checks that the process at
// the other end runs as the same user (SO_PEERCRED) before it takes or sends anything.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QLocalSocket;

namespace moz {

// Whether `folder` is a folder, not a link to one, that belongs to this user and that no one
// else may enter.
bool IsPrivateFolder(const QString& folder);

// Whether the process at the other end of the connected local socket `fd` runs as this user.
bool PeerIsThisUser(int fd);

class HandOverServer : public QObject {
 public:
  using Open = std::function<void(const std::string& catalogue)>;

  // Listens on `socket_path` in a private folder; only the copy that holds the single-instance
  // lock may, as it replaces a socket left behind by a copy that ended without removing it.
  // Each catalogue handed over goes to `open`, from the event loop.
  HandOverServer(const QString& socket_path, Open open);

  bool Listening() const { return server_.isListening(); }

 private:
  void Accept();
  void Read(QLocalSocket& socket);

  QLocalServer server_;
  Open open_;
};

// Hands `catalogue` to the copy listening on `socket_path`; true once that copy has confirmed
// that it took it. A copy that is still starting is given a few seconds to listen.
[[nodiscard]] bool HandOver(const QString& socket_path, const std::string& catalogue);

}  // namespace moz
