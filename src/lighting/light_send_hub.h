// LightSendHub: the one thread that carries every device's light frames. A thread per device
// cost a wake per frame each; here one wake sends every device's waiting frame. Exchanges never
// block the thread: a transfer that goes pending is waited for together with every other one,
// so a device that stops answering holds only its own frames, until its deadline fails it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/win/stoppable_thread.h"
#include "platform/win/types.h"

namespace lighting {

class LightFrameSender;

class LightSendHub {
  public:
    // The hub of the program's senders.
    static LightSendHub& Shared();

    LightSendHub();
    ~LightSendHub();
    LightSendHub(const LightSendHub&) = delete;
    LightSendHub& operator=(const LightSendHub&) = delete;

    // The sender's frames go out from now on; the thread starts with the first sender.
    void Add(LightFrameSender* sender);
    // Once it returns the hub never touches the sender again; a frame in flight is ended
    // without a result. The thread ends with the last sender.
    void Remove(LightFrameSender* sender);
    // A sender has a frame waiting.
    void Wake();

    [[nodiscard]] bool IsRunning() const { return m_thread.IsRunning(); }

  private:
    struct Entry {
        LightFrameSender* sender;
        bool removing;
    };
    // Drops removed senders, fails exchanges past their deadline and starts waiting frames;
    // under m_mutex.
    void Pass();
    // An exchange's step; a finished frame is settled with its sender.
    static void Settle(LightFrameSender* sender, bool done);
    win::DWORD Run(win::HANDLE stop);

    std::mutex m_owner;  // serialises Add and Remove, which start and stop the thread
    std::mutex m_mutex;  // guards m_entries; held while exchanges step, which never block
    std::condition_variable m_removed;
    std::vector<Entry> m_entries;
    std::vector<win::BYTE> m_frame;  // the hub thread's copy of a frame being begun
    win::HANDLE m_hWake = nullptr;
    win::CStoppableThread m_thread;
};

}  // namespace lighting
