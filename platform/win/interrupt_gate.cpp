#include "interrupt_gate.h"

#include "device_close.h"
#include "platform/api.h"

namespace platform {
namespace interrupt_gate {
namespace {

struct Gate {
    Gate() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    // Set by the handler once it holds the lock for good: only its own thread gets in to see it.
    bool closed = false;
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
    // The main thread closes its device after the show, which has then ended as it should.
    if (message == MCI_CLOSE) return device_close::Close(device, flags, params, 0);
    return (mciSendCommandA)(device, message, flags, params);
}

}  // namespace platform
