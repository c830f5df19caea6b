/*
 * Runs the hand-over on both ends of a local socket. In the running copy, HandOverServer accepts
 * connections and drops any peer that is not this user. It reads the path up to its NUL, answers
 * one byte, and passes the path to `open_` later from the event loop. In the starting copy,
 * HandOver retries connecting for a short while and checks the peer the same way. It then sends
 * the NUL-ended path and waits for the one-byte answer. Both ends first require the socket's
 * folder to pass IsPrivateFolder.
 */
#include "platform/qt/hand_over.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moz {

namespace {

// A message is the catalogue's path (UTF-8) ended by a NUL; the answer is one byte.
constexpr char kEnd = '\0';
// The only answer Read sends; HandOver returns true only on reading this byte.
constexpr char kTaken = '1';
// Far beyond any path the system opens; a longer message is not one of ours.
constexpr qsizetype kMostMessageBytes = 64 * 1024;
// Bounds the server's life for each connection and each separate wait in HandOver.
constexpr int kConnectionMs = 5000;
// Checked only between connect attempts, so one attempt's wait can run past it.
constexpr int kStartingCopyMs = 3000;
constexpr unsigned long kRetryMs = 100;

}  // namespace

// lstat does not follow links, so a link to a folder fails S_ISDIR; mode 0700 passes, 0750 fails
// the 077 test.
bool IsPrivateFolder(const QString& folder) {
  struct stat status {};
  if (::lstat(QFile::encodeName(folder).constData(), &status) != 0) return false;
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// False on a negative descriptor, a failed call or a short answer, so any doubt refuses the peer.
bool PeerIsThisUser(int fd) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == ::geteuid();
}

// On any failure here the server never listens, Listening() is false and no connection is ever
// accepted.
HandOverServer::HandOverServer(const QString& socket_path, Open open) : open_(std::move(open)) {
  if (!IsPrivateFolder(QFileInfo(socket_path).path())) return;
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(socket_path);
  if (!server_.listen(socket_path)) return;
  connect(&server_, &QLocalServer::newConnection, this, &HandOverServer::Accept);
}

void HandOverServer::Accept() {
  // One newConnection signal can stand for several queued connections, so all are drained.
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    // The socket is freed on disconnect, whether it finished, was refused or timed out.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(*socket); });
    // A connection that never finishes its message is not kept.
    QTimer::singleShot(kConnectionMs, socket, [socket] { socket->abort(); });
    // Bytes may have arrived before readyRead was connected, and no signal would report them.
    if (socket->bytesAvailable() > 0) Read(*socket);
  }
}

void HandOverServer::Read(QLocalSocket& socket) {
  // Peeks so a partial message stays buffered until its NUL arrives; one byte past the limit is
  // enough to tell an overlong message.
  const QByteArray pending = socket.peek(std::min(socket.bytesAvailable(), kMostMessageBytes + 1));
  const qsizetype end = pending.indexOf(kEnd);
  if (end < 0) {
    if (pending.size() > kMostMessageBytes) socket.abort();
    return;
  }
  // Bytes after the NUL are dropped with the rest of the buffer.
  const std::string catalogue = pending.left(end).toStdString();
  socket.readAll();
  socket.write(&kTaken, 1);
  socket.disconnectFromServer();
  // Opening asks questions; they are asked from the event loop, not from within this socket's
  // handler.
  QTimer::singleShot(0, this, [this, catalogue] { open_(catalogue); });
}

// Connects, checks the peer, sends the path with its NUL, then waits for the single answer byte.
bool HandOver(const QString& socket_path, const std::string& catalogue) {
  if (!IsPrivateFolder(QFileInfo(socket_path).path())) return false;
  QLocalSocket socket;
  const QDeadlineTimer starting(kStartingCopyMs);
  for (;;) {
    socket.connectToServer(socket_path);
    if (socket.waitForConnected(kConnectionMs)) break;
    if (starting.hasExpired()) return false;
    QThread::msleep(kRetryMs);
  }
  if (!PeerIsThisUser(static_cast<int>(socket.socketDescriptor()))) return false;
  QByteArray message = QByteArray::fromStdString(catalogue);
  message.append(kEnd);
  socket.write(message);
  if (!socket.waitForBytesWritten(kConnectionMs)) return false;
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(kConnectionMs)) return false;
  }
  char answer = 0;
  return socket.getChar(&answer) && answer == kTaken;
}

}  // namespace moz
