#pragma once
// Takes the place of the desktop's handler for the addresses the window
// opens, and keeps them.

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <vector>

namespace velnor::test {

class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  UrlCatcher() {
    for (const char* scheme : {"mailto", "https", "http"}) {
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
  }
  ~UrlCatcher() override {
    for (const char* scheme : {"mailto", "https", "http"}) {
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
  }

  // (Q_SLOT: the handler is called by its name.)
  Q_SLOT void Open(const QUrl& url) { opened.push_back(url); }

  std::vector<QUrl> opened;
};

}  // namespace velnor::test
