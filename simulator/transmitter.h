#pragma once
// The instrument's transmitter: one thread of its own that sends the timing clock on its schedule
// and the queued messages in order, each followed by its pause, through the output given at
// construction. It keeps real time (the steady clock), whatever tick clock the tool's tests install.
// It decides nothing about what to send: the model tells it.

#include "simulator/korvane_wire.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace korvane {

class Transmitter {
public:
    // Runs on the transmitter's thread only, one message at a time, in order, with no lock of the
    // model or the transmitter held. It should hand the bytes on and return; while it is busy,
    // everything after that message waits, the clock included. It must not throw.
    using Output = std::function<void(const Message& message)>;

    explicit Transmitter(Output output);
    // Stops the thread; the output is not called after this returns.
    ~Transmitter();
    Transmitter(const Transmitter&) = delete;
    Transmitter& operator=(const Transmitter&) = delete;

    // The first clock goes out one interval after the start. Starting a running clock changes nothing.
    void StartClock();
    void StopClock();
    // Each interval between two clocks is the period plus an offset drawn evenly from
    // [-jitter, +jitter]; it is measured from the moment the previous clock went out. The interval
    // under way keeps its length; a change counts from the next clock on.
    void SetClockTiming(std::chrono::milliseconds period, std::chrono::milliseconds jitter);

    void Send(Message message);
    // Queues the messages with a pause after each; they count as one sequence until the last has gone.
    void SendSequence(MessageList messages, std::chrono::milliseconds pause);
    bool SequenceUnderWay() const;

    // Stops the clock and drops everything queued. Returns a ticket for AwaitOutputInProgress: a
    // message already handed to the output cannot be called back.
    std::uint64_t Halt();
    // Waits until the output call in progress at the ticket's Halt has returned; at once when there
    // was none, or on the transmitter's own thread. Call it without holding a lock the output might need.
    void AwaitOutputInProgress(std::uint64_t ticket);

private:
    using Clock = std::chrono::steady_clock;

    struct Queued {
        Message message;
        std::chrono::milliseconds pauseAfter{0};
        bool inSequence = false;
    };

    void Run();
    // Hands one message to the output with the lock released.
    void Emit(std::unique_lock<std::mutex>& lock, const Message& message);
    Clock::duration NextClockInterval();

    const Output m_output;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;        // new work, a new schedule, or the end
    std::condition_variable m_outputDone;  // an output call has returned
    std::deque<Queued> m_queue;
    std::size_t m_sequenceLeft = 0;
    Clock::time_point m_nextMessage{};
    bool m_clockRunning = false;
    Clock::time_point m_nextClock{};
    std::chrono::milliseconds m_clockPeriod{250};
    std::chrono::milliseconds m_clockJitter{0};
    std::mt19937 m_jitterSource{250};
    std::uint64_t m_outputsStarted = 0;
    std::uint64_t m_outputsFinished = 0;
    bool m_stopping = false;
    std::thread m_thread; // last: it starts once everything above is built
};

} // namespace korvane
