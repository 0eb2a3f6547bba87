#include "interrupt_gate.h"

#include <atomic>

#include "platform/api.h"

namespace platform {
namespace interrupt_gate {
namespace {

struct Gate {
    Gate() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    // Read inside the lock: true only on the handler's own thread, which holds it for good.
    std::atomic<bool> closed{false};
};

Gate& TheGate() {
    static Gate gate;
    return gate;
}

}  // namespace

Turn::Turn() {
    EnterCriticalSection(&TheGate().lock);
    open_ = !TheGate().closed;
}

Turn::~Turn() {
    LeaveCriticalSection(&TheGate().lock);
}

void Close() {
    EnterCriticalSection(&TheGate().lock);  // never left
    TheGate().closed = true;
}

}  // namespace interrupt_gate

MCIERROR SendMultimediaCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags,
                               DWORD_PTR params) {
    const interrupt_gate::Turn turn;
    if (!turn) return MCIERR_INTERNAL;
    return (mciSendCommandA)(device, message, flags, params);
}

}  // namespace platform
