// velnortool-portal-grab: one picture from the desktop portal, written to
// stdout as a binary PPM (P6). The one-shot tool starts it when its session
// has only the portal to give shots: the tool itself loads no toolkit, this
// helper carries Qt's D-Bus module and image reader instead.
// Exit status: 0 written, 1 anything else failed (its message on stderr),
// 3 no portal with a Screenshot interface on the session bus, 4 the portal's
// picture file was not the user's own and was left alone (its path on
// stdout instead of the picture), 5 the portal gave no picture. With 3 and 5
// stdout holds the problem's word (PortalProblemWord), after 5 perhaps a
// space and the portal's own reason: the tool words it in the user's
// language.

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "platform/wayland/portal/PortalScreenSource.h"

int main(int argc, char** argv) {
  // The tool's stderr is the user's: the toolkit's own chatter (the D-Bus
  // module warns about its types as the process ends) stays out of it; every
  // outcome goes back through the exit status and stdout.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QCoreApplication app(argc, argv);
  try {
    velnor::PortalProblem whyNot = velnor::PortalProblem::NoService;
    std::unique_ptr<velnor::PortalScreenSource> portal = velnor::PortalScreenSource::Open(&whyNot);
    if (!portal) {
      std::fputs(velnor::PortalProblemWord(whyNot), stdout);
      return std::fflush(stdout) == 0 ? 3 : 1;
    }
    const velnor::Bitmap picture = portal->Grab(velnor::Rect{});
    // The picture is 0xffRRGGBB words; PPM wants red, green, blue bytes.
    std::string header = "P6\n" + std::to_string(picture.Width()) + " " +
                         std::to_string(picture.Height()) + "\n255\n";
    bool ok = std::fwrite(header.data(), 1, header.size(), stdout) == header.size();
    std::vector<unsigned char> row(static_cast<std::size_t>(picture.Width()) * 3);
    for (int y = 0; ok && y < picture.Height(); ++y) {
      const unsigned char* source = picture.Row(y);
      for (int x = 0; x < picture.Width(); ++x) {
        const auto at = static_cast<std::size_t>(x);
        row[at * 3] = source[at * 4 + 2];
        row[at * 3 + 1] = source[at * 4 + 1];
        row[at * 3 + 2] = source[at * 4];
      }
      ok = std::fwrite(row.data(), 1, row.size(), stdout) == row.size();
    }
    if (!ok || std::fflush(stdout) != 0) return 1;
    return 0;
  } catch (const velnor::EUntrustedPicture& error) {
    std::fputs(error.Path.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 4 : 1;
  } catch (const velnor::EPortalFailure& error) {
    std::fputs(velnor::PortalFailureWords(error.Problem, error.Detail).c_str(), stdout);
    return std::fflush(stdout) == 0 ? 5 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
