#pragma once
// The hand-over from the main thread to the console control handler, which the system runs on a
// thread of its own. The main thread works on the console and asks the multimedia service only
// in a turn at the gate; the handler closes the gate for good, after the turn in progress, if
// any, has ended. So once the handler has begun, nothing the main thread does reaches the console
// or the multimedia service, and nothing it started is still going on.

namespace platform::interrupt_gate {

// A turn of the main thread, for as long as it lives. False: the gate is closed; do nothing.
class Turn {
  public:
    Turn();
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    explicit operator bool() const { return open_; }

  private:
    bool open_;
};

// On the handler's thread: waits for the main thread's turn in progress to end and closes the
// gate; a main thread that comes to it after waits there until the process ends.
void Close();

}  // namespace platform::interrupt_gate
