/*
 * Answers every query with nothing: an empty monitor rectangle, no cursor, window 0 and no window
 * frame. Every grab throws VelnorError.
 */
#include "platform/NullScreenSource.h"

#include "common/Errors.h"

namespace velnor {

Rect NullScreenSource::PrimaryMonitor() { return Rect{}; }

Bitmap NullScreenSource::Grab(const Rect&) { throw VelnorError("no X11 display to capture"); }

std::optional<CursorImage> NullScreenSource::QueryCursor() { return std::nullopt; }

WindowId NullScreenSource::ForegroundWindow() { return 0; }

std::optional<Rect> NullScreenSource::WindowRect(WindowId) { return std::nullopt; }

}  // namespace velnor
