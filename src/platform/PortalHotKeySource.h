#pragma once
// Print and Alt+Print in a Wayland session, asked of the desktop portal's
// global shortcuts: entering resident mode opens a shortcuts session and
// binds "capture" (Print) and "capture-window" (Alt+Print) with descriptions
// in the user's language; leaving closes the session, which gives the keys
// back. The desktop may let the user pick other keys; an activation counts
// as the key, whichever it is. Where the portal has no shortcuts, or the
// session or the binding is refused, Unavailable is reported once per grab.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "common/UserLanguage.h"
#include "program/HotKeySource.h"

class QDBusObjectPath;

namespace velnor {

// One shortcut as the portal passes it: an id and its properties
// ("description", "preferred_trigger").
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcut>;
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);
// Before the list first goes over the bus.
void RegisterPortalShortcutTypes();

class PortalHotKeySource final : public QObject, public HotKeySource {
  Q_OBJECT

 public:
  explicit PortalHotKeySource(UserLanguage language, QObject* parent = nullptr);
  ~PortalHotKeySource() override;

  void Grab() override;
  void Ungrab() override;
  bool AnswersLater() const override { return true; }

  // The shortcut ids the desktop knows the keys by.
  static QString ShortcutId(HotKey key);

 private:
  enum class Step {
    Idle,
    Creating,
    Binding,
    Bound,
    Abandoned,  // given back while the session was being made: closed once it comes
  };

  // Calls `method` on the portal; its Response comes to OnResponse.
  void Request(const QString& method, const QVariantList& arguments, const QString& token);
  void Listen(const QString& requestPath);
  void StopListening();
  void Bind();
  void Fail();
  void CloseSession();

  QDBusConnection bus_;
  UserLanguage language_;
  Step step_ = Step::Idle;
  unsigned requests_ = 0;
  QString requestPath_;  // the request whose Response is awaited; empty: none
  QString sessionPath_;  // the open session; empty: none

 public slots:
  // The bus's signals, which it delivers to slots named by their signature;
  // not for callers.
  void OnResponse(uint code, const QVariantMap& results);
  void OnActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                   const QVariantMap& options);
};

}  // namespace velnor

Q_DECLARE_METATYPE(velnor::PortalShortcut)
