#include "net/asyncevent.h"

#include <algorithm>

#include "host/bb_runtime.h"
#include "platform/platform.h"

std::vector<c_IAsyncEventSource*> bb_asyncevent__sources;
c_IAsyncEventSource* bb_asyncevent__current = nullptr;

bool BBThread::Start() {
    if (_running.load(std::memory_order_acquire) == 1) return true;
    // No worker of this object is running here, so nothing else writes the flag.
    int before = _running.exchange(1, std::memory_order_acq_rel);
    if (plat_StartThread(&BBThread::run, this)) return true;
    _running.store(before, std::memory_order_release);
    return false;
}

bool BBThread::IsRunning() { return _running.load(std::memory_order_acquire) == 1; }

void BBThread::run(void* thread) {
    BBThread* self = (BBThread*)thread;
    self->Run__UNSAFE__();
    self->_running.store(2, std::memory_order_release);
}

void bb_asyncevent_Init() {
    // Sources of an earlier run are forgotten, not freed: a worker of theirs
    // may still be busy.
    bb_asyncevent__sources.clear();
    bb_asyncevent__sources.reserve(64);
    bb_asyncevent__current = nullptr;
}

bool bb_asyncevent_IsAsyncEventSource(c_IAsyncEventSource* source) {
    return std::find(bb_asyncevent__sources.begin(), bb_asyncevent__sources.end(), source) !=
           bb_asyncevent__sources.end();
}

void bb_asyncevent_AddAsyncEventSource(c_IAsyncEventSource* source) {
    if (bb_asyncevent_IsAsyncEventSource(source)) bbError(u"Async event source is already active");
    bb_asyncevent__sources.push_back(source);
}

void bb_asyncevent_RemoveAsyncEventSource(c_IAsyncEventSource* source) {
    auto at = std::find(bb_asyncevent__sources.begin(), bb_asyncevent__sources.end(), source);
    if (at == bb_asyncevent__sources.end()) return;
    // During a pass the entries keep their places until it ends.
    if (bb_asyncevent__current)
        *at = nullptr;
    else
        bb_asyncevent__sources.erase(at);
}

int bb_asyncevent_UpdateAsyncEvents() {
    if (bb_asyncevent__current) return 0;
    // A runtime error from a handler must not leave the pump locked, nor the
    // entries of removed sources behind.
    struct PassGuard {
        ~PassGuard() {
            bb_asyncevent__current = nullptr;
            auto& sources = bb_asyncevent__sources;
            sources.erase(std::remove(sources.begin(), sources.end(), nullptr), sources.end());
        }
    } guard;
    // Sources added by a handler during the pass are updated in the same pass.
    for (size_t i = 0; i < bb_asyncevent__sources.size(); ++i) {
        if (!bb_asyncevent__sources[i]) continue;
        bb_asyncevent__current = bb_asyncevent__sources[i];
        bb_asyncevent__current->p_UpdateAsyncEvents();
    }
    return 0;
}
