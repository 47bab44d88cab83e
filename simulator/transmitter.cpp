/*
 * Sends timing clocks and queued messages from one worker thread, so queuing a message does not
 * wait for the output. Callers change the schedule, the queue and the counters under one mutex;
 * Run picks what is due, a clock before a message, and Emit calls the output with the mutex
 * released. To be sure that nothing more goes out, call Halt and then pass its ticket to
 * AwaitOutputInProgress.
 */
#include "simulator/transmitter.h"

#include <algorithm>

namespace korvane {

Transmitter::Transmitter(Output output) : m_output(std::move(output)), m_thread([this] { Run(); }) {}

Transmitter::~Transmitter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void Transmitter::StartClock()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_clockRunning)
            return;
        m_clockRunning = true;
        m_nextClock = Clock::now() + NextClockInterval();
    }
    m_wake.notify_all();
}

void Transmitter::StopClock()
{
    // No wake-up is needed: at worst the thread wakes at the old clock time, finds nothing due and
    // waits again.
    std::lock_guard lock(m_mutex);
    m_clockRunning = false;
}

void Transmitter::SetClockTiming(std::chrono::milliseconds period, std::chrono::milliseconds jitter)
{
    std::lock_guard lock(m_mutex);
    m_clockPeriod = period;
    m_clockJitter = jitter;
}

void Transmitter::Send(Message message)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({std::move(message), std::chrono::milliseconds(0), false});
    }
    m_wake.notify_all();
}

void Transmitter::SendSequence(MessageList messages, std::chrono::milliseconds pause)
{
    {
        std::lock_guard lock(m_mutex);
        for (Message& message : messages)
            m_queue.push_back({std::move(message), pause, true});
        m_sequenceLeft += messages.size();
    }
    m_wake.notify_all();
}

bool Transmitter::SequenceUnderWay() const
{
    std::lock_guard lock(m_mutex);
    return m_sequenceLeft > 0;
}

std::uint64_t Transmitter::Halt()
{
    std::lock_guard lock(m_mutex);
    m_clockRunning = false;
    m_queue.clear();
    m_sequenceLeft = 0;
    // With 5 outputs started and 4 finished the ticket is 5; with 5 and 5 it is 0, nothing to wait
    // for.
    return m_outputsStarted > m_outputsFinished ? m_outputsStarted : 0;
}

void Transmitter::AwaitOutputInProgress(std::uint64_t ticket)
{
    // On the transmitter's own thread the wait would never end, since the finished count rises
    // only after the output returns.
    if (ticket == 0 || std::this_thread::get_id() == m_thread.get_id())
        return;
    std::unique_lock lock(m_mutex);
    m_outputDone.wait(lock, [&] { return m_outputsFinished >= ticket; });
}

void Transmitter::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const Clock::time_point now = Clock::now();
        if (m_clockRunning && now >= m_nextClock) {
            // Set before Emit, because a StopClock and StartClock during the output call may set a
            // new time, which must not be overwritten.
            m_nextClock = now + NextClockInterval();
            Emit(lock, Message{TimingClock});
            continue;
        }
        if (!m_queue.empty() && now >= m_nextMessage) {
            Queued next = std::move(m_queue.front());
            m_queue.pop_front();
            // Counted down before Emit releases the lock: a Halt during the output zeroes the
            // count, and a decrement after it would wrap.
            if (next.inSequence)
                --m_sequenceLeft;
            Emit(lock, next.message);
            m_nextMessage = Clock::now() + next.pauseAfter;
            continue;
        }

        Clock::time_point wake = Clock::time_point::max();
        if (m_clockRunning)
            wake = m_nextClock;
        if (!m_queue.empty())
            wake = std::min(wake, m_nextMessage);
        if (wake == Clock::time_point::max())
            m_wake.wait(lock);
        else
            m_wake.wait_until(lock, wake);
    }
}

void Transmitter::Emit(std::unique_lock<std::mutex>& lock, const Message& message)
{
    ++m_outputsStarted;
    lock.unlock();
    m_output(message);
    lock.lock();
    ++m_outputsFinished;
    m_outputDone.notify_all();
}

Transmitter::Clock::duration Transmitter::NextClockInterval()
{
    const auto jitter = m_clockJitter.count();
    std::uniform_int_distribution<long long> offset(-jitter, jitter);
    // A period of 10 with an offset of -15 gives -5, which is raised to 1 ms.
    return std::max(std::chrono::milliseconds(1), m_clockPeriod + std::chrono::milliseconds(offset(m_jitterSource)));
}

} // namespace korvane
