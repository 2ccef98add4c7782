#pragma once
// The one-shot tool's memory for a shot: the screen reply, the writer's
// buffers and the encoders' own tables all come from one heap backed by
// huge pages where the system offers them on request.

namespace velnor {

// Call first thing in main, before anything allocates a large block.
// Harmless where huge pages are not available: the heap then behaves as
// before, only without returning freed memory to the system.
void PrepareShotHeap();

}  // namespace velnor
