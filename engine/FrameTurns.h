#pragma once

namespace rh {

/// Asks the scheduler to let the calling thread, the game thread, run as long as a slow frame in
/// one turn, at the priority it already has. A thread woken on its core mid-frame (the store's
/// writer, after the frame's hand-over) then waits for the frame's end instead of taking the
/// core once the frame has run a few milliseconds. Answers false where the system does not
/// take the request (before Linux 6.12 it is ignored, which answers true).
bool askForFrameLongTurns();

}  // namespace rh
