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

#include "app/CommandChannel.h"

class QSocketNotifier;
class QTimer;

namespace velnor {

struct CommandReply {
  bool ok = false;
  std::string text;
};

class CommandServer final : public QObject {
  Q_OBJECT

 public:
  // Runs one command word and answers it. nullopt means "not now" (a shot is
  // running): the same command is handed over again shortly.
  using Handler = std::function<std::optional<CommandReply>(const std::string& command)>;

  explicit CommandServer(Handler handler, QObject* parent = nullptr);
  ~CommandServer() override;

  // See CommandSocket::Listen.
  bool Listen(const std::string& path, std::string* why = nullptr);

 private:
  struct Connection;

  void AcceptWaiting();
  void ReadFrom(Connection* connection);
  void RunQueue();
  void Drop(Connection* connection);

  Handler handler_;
  CommandSocket socket_;
  QSocketNotifier* listening_ = nullptr;
  QTimer* retry_ = nullptr;
  std::list<std::unique_ptr<Connection>> connections_;
  std::list<Connection*> queue_;  // complete requests, oldest first
  bool running_ = false;          // a handler call is under way
};

}  // namespace velnor
