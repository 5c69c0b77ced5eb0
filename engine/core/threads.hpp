#pragma once
#include <functional>
#include <thread>

namespace engine {

// Starts `body` on a thread that runs beside the calling one from its first moment. Linux puts
// a new thread on the processor of the thread that made it and moves it to an idle one only
// some milliseconds later, so that until then the two take turns; this one is moved to
// another processor the caller may use before it runs, and may use them all again once it has
// started. Throws std::system_error, as std::thread does, when no thread can be had.
std::thread start_beside(std::function<void()> body);

}  // namespace engine
