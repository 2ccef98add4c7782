#include "platform/PortalHotKeySource.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "platform/wayland/portal/PortalBus.h"
#include "program/ResidentTexts.h"

namespace velnor {

namespace {

const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// The portal's spelling of the keys.
QString Trigger(HotKey key) {
  return key == HotKey::WholeScreen ? QStringLiteral("Print") : QStringLiteral("ALT+Print");
}

PortalShortcutList Shortcuts(UserLanguage language) {
  PortalShortcutList list;
  for (const auto& [key, text] :
       {std::pair{HotKey::WholeScreen, ResidentText::ShortcutWholeScreen},
        std::pair{HotKey::ActiveWindow, ResidentText::ShortcutActiveWindow}}) {
    QVariantMap properties;
    properties.insert(QStringLiteral("description"),
                      QString::fromStdString(ResidentTextOf(language, text)));
    properties.insert(QStringLiteral("preferred_trigger"), Trigger(key));
    list.append({PortalHotKeySource::ShortcutId(key), properties});
  }
  return list;
}

// The session's object path, which portals pass as a string or a path.
QString SessionPath(const QVariantMap& results) {
  const QVariant handle = results.value(QStringLiteral("session_handle"));
  if (handle.userType() == qMetaTypeId<QDBusObjectPath>()) {
    return handle.value<QDBusObjectPath>().path();
  }
  return handle.toString();
}

}  // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
  argument.beginStructure();
  argument << shortcut.id << shortcut.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
  argument.beginStructure();
  argument >> shortcut.id >> shortcut.properties;
  argument.endStructure();
  return argument;
}

void RegisterPortalShortcutTypes() {
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<PortalShortcutList>();
}

QString PortalHotKeySource::ShortcutId(HotKey key) {
  return key == HotKey::WholeScreen ? QStringLiteral("capture") : QStringLiteral("capture-window");
}

PortalHotKeySource::PortalHotKeySource(UserLanguage language, QObject* parent)
    : QObject(parent), bus_(QDBusConnection::sessionBus()), language_(language) {
  RegisterPortalShortcutTypes();
}

PortalHotKeySource::~PortalHotKeySource() { Ungrab(); }

// Asked once per entry into resident mode; a grab while one is under way or
// held changes nothing.
void PortalHotKeySource::Grab() {
  if (step_ == Step::Abandoned) step_ = Step::Creating;  // the session on its way will do
  if (step_ != Step::Idle) return;
  if (!bus_.isConnected()) {
    Unavailable();
    return;
  }
  const QString token = QStringLiteral("velnor%1").arg(++requests_);
  QVariantMap options;
  options.insert(QStringLiteral("handle_token"), token);
  // One name for every session: KDE Plasma keeps the keys in a shortcut
  // group named after it, so the keys the user chose there come back, and a
  // new name would find Print still held by the old group and get no key.
  // The session before has been closed by then.
  options.insert(QStringLiteral("session_handle_token"), QStringLiteral("velnortool"));
  // Some desktops register the shortcuts named here and ignore the list
  // that BindShortcuts passes; others take them from BindShortcuts only.
  options.insert(QStringLiteral("shortcuts"), QVariant::fromValue(Shortcuts(language_)));
  step_ = Step::Creating;
  Request(QStringLiteral("CreateSession"), {options}, token);
}

void PortalHotKeySource::Bind() {
  const QString token = QStringLiteral("velnor%1").arg(++requests_);
  QVariantMap options;
  options.insert(QStringLiteral("handle_token"), token);
  step_ = Step::Binding;
  Request(QStringLiteral("BindShortcuts"),
          {QVariant::fromValue(QDBusObjectPath(sessionPath_)),
           QVariant::fromValue(Shortcuts(language_)), QString(), options},
          token);
}

void PortalHotKeySource::Request(const QString& method, const QVariantList& arguments,
                                 const QString& token) {
  // Listened for before the call: the answer may come before its reply.
  Listen(PortalRequestPath(bus_, token));
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcuts, method);
  call.setArguments(arguments);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  const Step step = step_;
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, step](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *done;
            if (step_ == Step::Abandoned && reply.isError()) {
              StopListening();  // no session will come to be closed
              step_ = Step::Idle;
            }
            if (step_ != step) return;  // given back meanwhile
            if (reply.isError()) {
              Fail();  // no such interface, or no portal at all
              return;
            }
            // An older portal names the request otherwise.
            const QString given = reply.value().path();
            if (given != requestPath_) Listen(given);
          });
}

void PortalHotKeySource::Listen(const QString& requestPath) {
  StopListening();
  requestPath_ = requestPath;
  bus_.connect(kPortalService, requestPath_, kPortalRequest, QStringLiteral("Response"), this,
               SLOT(OnResponse(uint, QVariantMap)));
}

void PortalHotKeySource::StopListening() {
  if (requestPath_.isEmpty()) return;
  bus_.disconnect(kPortalService, requestPath_, kPortalRequest, QStringLiteral("Response"), this,
                  SLOT(OnResponse(uint, QVariantMap)));
  requestPath_.clear();
}

void PortalHotKeySource::OnResponse(uint code, const QVariantMap& results) {
  StopListening();
  if (step_ == Step::Abandoned) {
    sessionPath_ = SessionPath(results);
    CloseSession();
    step_ = Step::Idle;
    return;
  }
  if (code != 0) {
    Fail();  // 1: the user said no; 2: the desktop refused or failed
    return;
  }
  if (step_ == Step::Creating) {
    sessionPath_ = SessionPath(results);
    if (sessionPath_.isEmpty()) {
      Fail();
      return;
    }
    bus_.connect(kPortalService, kPortalPath, kShortcuts, QStringLiteral("Activated"), this,
                 SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    Bind();
  } else if (step_ == Step::Binding) {
    step_ = Step::Bound;
  }
}

// A desktop that registers the shortcuts at the session's creation may
// deliver them before the binding has answered.
void PortalHotKeySource::OnActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                     const QVariantMap&) {
  if (sessionPath_.isEmpty() || session.path() != sessionPath_) return;
  for (const HotKey key : {HotKey::WholeScreen, HotKey::ActiveWindow}) {
    if (id == ShortcutId(key)) Pressed(key);
  }
}

void PortalHotKeySource::Fail() {
  CloseSession();
  StopListening();
  step_ = Step::Idle;
  Unavailable();
}

void PortalHotKeySource::CloseSession() {
  if (sessionPath_.isEmpty()) return;
  bus_.disconnect(kPortalService, kPortalPath, kShortcuts, QStringLiteral("Activated"), this,
                  SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  bus_.send(QDBusMessage::createMethodCall(kPortalService, sessionPath_, kSession,
                                           QStringLiteral("Close")));
  sessionPath_.clear();
}

void PortalHotKeySource::Ungrab() {
  CloseSession();
  if (step_ == Step::Creating && !requestPath_.isEmpty()) {
    // The session's answer is still to come: it is closed when it does.
    step_ = Step::Abandoned;
    return;
  }
  StopListening();
  step_ = Step::Idle;
}

}  // namespace velnor
