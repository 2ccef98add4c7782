#pragma once
// The running copy's end of the command channel: accepts this user's
// connections on the event loop, reads each one's request line and hands the
// commands to the handler one at a time, in the order they came.

#include <QObject>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "command/CommandChannel.h"

class QSocketNotifier;
class QTimer;

namespace velnor {

class CommandServer final : public QObject {
  Q_OBJECT

 public:
  // Runs one command word and answers it. nullopt means "not now" (a shot is
  // running): the same command is handed over again shortly.
  using Handler = std::function<std::optional<CommandReply>(const std::string& command)>;

  // At most `maxConnections` clients are held open at once (0: a share of
  // the process's descriptor limit, see CommandServer.cpp); the others wait
  // unaccepted in the socket's queue until one of these closes.
  explicit CommandServer(Handler handler, QObject* parent = nullptr,
                         std::size_t maxConnections = 0);
  ~CommandServer() override;

  // See CommandSocket::Listen.
  bool Listen(const std::string& path, std::string* why = nullptr);

  std::size_t OpenConnections() const { return connections_.size(); }

 private:
  struct Connection;

  void AcceptWaiting();
  // Watches the listening socket only while another client can be taken.
  void UpdateListening();
  void ReadFrom(Connection* connection);
  void RunQueue();
  void Drop(Connection* connection);

  Handler handler_;
  CommandSocket socket_;
  QSocketNotifier* listening_ = nullptr;
  QTimer* retry_ = nullptr;
  // Set while accept finds no descriptor; cleared when a connection closes
  // or `resume_` fires (the descriptors may be held elsewhere).
  QTimer* resume_ = nullptr;
  bool outOfDescriptors_ = false;
  std::size_t maxConnections_ = 0;
  std::list<std::unique_ptr<Connection>> connections_;
  std::list<Connection*> queue_;  // complete requests, oldest first
  bool running_ = false;          // a handler call is under way
};

}  // namespace velnor
