// The input port of the MIDI API on arbitrary byte streams, split anywhere into the driver's
// deliveries: every system-exclusive byte comes back once and in order in buffers of at most their
// length (256 at most), real-time bytes come out where they went in, short messages carry the data
// bytes of their status (the one rule of input and output), and nothing comes after Close.
#include "fuzz_check.h"
#include "testing/virtual_driver.h"
#include "winmm/midi_api.h"
#include "winmm/midi_status.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace {

struct Delivery {
    UINT message = 0;
    DWORD shortMessage = 0;
    std::vector<unsigned char> bytes; // MIM_LONGDATA, MIM_LONGERROR
    std::size_t systemExclusiveBefore = 0; // system-exclusive bytes delivered before this one
};

class Recorder {
public:
    static void OnInput(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
    {
        auto& recorder = *reinterpret_cast<Recorder*>(instance);
        std::lock_guard lock(recorder.m_mutex);
        Delivery delivery;
        delivery.message = message;
        delivery.systemExclusiveBefore = recorder.m_systemExclusive;
        if (message == MIM_LONGDATA || message == MIM_LONGERROR) {
            const auto& header = *reinterpret_cast<const MIDIHDR*>(param1);
            FUZZ_CHECK(header.dwBytesRecorded <= header.dwBufferLength);
            delivery.bytes.assign(header.lpData, header.lpData + header.dwBytesRecorded);
            recorder.m_systemExclusive += header.dwBytesRecorded;
        } else {
            delivery.shortMessage = static_cast<DWORD>(param1);
        }
        recorder.m_deliveries.push_back(std::move(delivery));
    }

    std::vector<Delivery> Deliveries()
    {
        std::lock_guard lock(m_mutex);
        return m_deliveries;
    }

private:
    std::mutex m_mutex;
    std::vector<Delivery> m_deliveries;
    std::size_t m_systemExclusive = 0;
};

// What the stream holds, read byte by byte: its system-exclusive bytes, and each real-time byte
// with the system-exclusive bytes that the full buffers before it have carried.
struct Expected {
    std::vector<unsigned char> systemExclusive;
    std::vector<std::pair<unsigned char, std::size_t>> realTime;
    std::size_t messageStarts = 0;
};

Expected Read(const std::vector<unsigned char>& stream, std::size_t bufferLength)
{
    Expected expected;
    bool inMessage = false;
    std::size_t inBuffer = 0; // bytes of the current message in its not yet full buffer
    for (unsigned char byte : stream) {
        if (byte >= 0xF8) {
            expected.realTime.emplace_back(byte, expected.systemExclusive.size() - inBuffer);
            continue;
        }
        if (inMessage && (byte < 0x80 || byte == 0xF7)) {
            expected.systemExclusive.push_back(byte);
            inBuffer = (inBuffer + 1) % bufferLength;
            inMessage = byte != 0xF7;
            if (!inMessage)
                inBuffer = 0;
            continue;
        }
        inMessage = byte == 0xF0;
        inBuffer = 0;
        if (inMessage) {
            ++expected.messageStarts;
            expected.systemExclusive.push_back(byte);
            inBuffer = 1 % bufferLength;
        }
    }
    return expected;
}

struct Ports {
    winmm::VirtualPorts ports;
    winmm::VirtualInput& peer = ports.AddInput("Fuzzed In");
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Ports* ports = new Ports; // lives through the whole run
    FuzzedDataProvider input(data, size);
    const auto bufferLength = input.ConsumeIntegralInRange<DWORD>(1, 256);
    // Short of buffers, the system-exclusive input that finds none is dropped.
    const bool scarce = input.ConsumeBool();
    const auto scarceCount = input.ConsumeIntegralInRange<std::size_t>(0, 8);
    std::vector<std::vector<unsigned char>> deliveries;
    std::vector<unsigned char> stream;
    while (input.remaining_bytes() > 0 && stream.size() < 16384) {
        deliveries.push_back(input.ConsumeBytes<unsigned char>(input.ConsumeIntegralInRange<std::size_t>(1, 300)));
        stream.insert(stream.end(), deliveries.back().begin(), deliveries.back().end());
    }
    const Expected expected = Read(stream, bufferLength);

    Recorder recorder;
    HMIDIIN handle = nullptr;
    FUZZ_CHECK(midiInOpen(&handle, 0, reinterpret_cast<DWORD_PTR>(&Recorder::OnInput), reinterpret_cast<DWORD_PTR>(&recorder),
                          CALLBACK_FUNCTION) == MMSYSERR_NOERROR);
    // Unless scarce, enough for every message and every full buffer, so that nothing is dropped.
    std::deque<std::vector<char>> memory;
    std::deque<MIDIHDR> headers;
    const std::size_t enough = expected.messageStarts + expected.systemExclusive.size() / bufferLength + 1;
    const std::size_t bufferCount = scarce ? std::min(scarceCount, enough) : enough;
    for (std::size_t i = 0; i < bufferCount; ++i) {
        MIDIHDR& header = headers.emplace_back();
        header.lpData = memory.emplace_back(bufferLength).data();
        header.dwBufferLength = bufferLength;
        FUZZ_CHECK(midiInPrepareHeader(handle, &header, sizeof(MIDIHDR)) == MMSYSERR_NOERROR);
        FUZZ_CHECK(midiInAddBuffer(handle, &header, sizeof(MIDIHDR)) == MMSYSERR_NOERROR);
    }
    FUZZ_CHECK(midiInStart(handle) == MMSYSERR_NOERROR);
    for (const std::vector<unsigned char>& delivery : deliveries)
        ports->peer.Inject(delivery);
    winmm::WaitForCallbacks();
    const std::size_t beforeReset = recorder.Deliveries().size();
    FUZZ_CHECK(midiInReset(handle) == MMSYSERR_NOERROR); // hands back the buffer of an unended message too
    for (MIDIHDR& header : headers)
        FUZZ_CHECK(midiInUnprepareHeader(handle, &header, sizeof(MIDIHDR)) == MMSYSERR_NOERROR);
    FUZZ_CHECK(midiInClose(handle) == MMSYSERR_NOERROR);
    ports->peer.Inject(stream);
    winmm::WaitForCallbacks();

    std::vector<unsigned char> systemExclusive;
    std::size_t realTime = 0;
    bool closed = false;
    const std::vector<Delivery> all = recorder.Deliveries();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Delivery& delivery = all[i];
        FUZZ_CHECK(!closed); // nothing after MIM_CLOSE
        // After the reset only the buffers still held come back, then the close.
        FUZZ_CHECK(i < beforeReset || delivery.message == MIM_LONGDATA || delivery.message == MIM_CLOSE);
        switch (delivery.message) {
        case MIM_LONGDATA:
        case MIM_LONGERROR: {
            // A buffer holds bytes of one message: its F0 first, its F7 last.
            const std::vector<unsigned char>& bytes = delivery.bytes;
            for (std::size_t at = 0; at < bytes.size(); ++at) {
                FUZZ_CHECK(bytes[at] != 0xF0 || at == 0);
                FUZZ_CHECK(bytes[at] != 0xF7 || at + 1 == bytes.size());
            }
            const bool ended = !bytes.empty() && bytes.back() == 0xF7;
            const bool full = bytes.size() == bufferLength;
            if (delivery.message == MIM_LONGERROR)
                FUZZ_CHECK(i < beforeReset && !bytes.empty() && !ended && !full); // broken by a status byte
            else if (i < beforeReset)
                FUZZ_CHECK(ended || full); // an unended message's buffer comes back only by the reset
            systemExclusive.insert(systemExclusive.end(), bytes.begin(), bytes.end());
            break;
        }
        case MIM_DATA: {
            const auto status = static_cast<unsigned char>(delivery.shortMessage);
            const int dataBytes = winmm::DataBytesAfterStatus(status);
            FUZZ_CHECK(dataBytes >= 0);
            for (int i = 1; i <= dataBytes; ++i)
                FUZZ_CHECK(((delivery.shortMessage >> (8 * i)) & 0x80) == 0);
            FUZZ_CHECK((delivery.shortMessage >> (8 * (dataBytes + 1))) == 0);
            if (status >= 0xF8) {
                FUZZ_CHECK(realTime < expected.realTime.size());
                FUZZ_CHECK(expected.realTime[realTime].first == status);
                FUZZ_CHECK(scarce || expected.realTime[realTime].second == delivery.systemExclusiveBefore);
                ++realTime;
            }
            break;
        }
        case MIM_ERROR: break;
        case MIM_OPEN: break;
        case MIM_CLOSE: closed = true; break;
        default: FUZZ_CHECK(false);
        }
    }
    FUZZ_CHECK(closed);
    FUZZ_CHECK(realTime == expected.realTime.size());
    if (!scarce) {
        FUZZ_CHECK(systemExclusive == expected.systemExclusive);
        return 0;
    }
    // Each buffer that came back is a piece of the stream's system-exclusive bytes, in stream order.
    std::size_t handedBack = 0;
    auto from = expected.systemExclusive.begin();
    for (const Delivery& delivery : all) {
        if (delivery.message != MIM_LONGDATA && delivery.message != MIM_LONGERROR)
            continue;
        ++handedBack;
        from = std::search(from, expected.systemExclusive.end(), delivery.bytes.begin(), delivery.bytes.end());
        FUZZ_CHECK(from != expected.systemExclusive.end() || delivery.bytes.empty());
        from += static_cast<std::ptrdiff_t>(delivery.bytes.size());
    }
    FUZZ_CHECK(handedBack == bufferCount); // each once, by its message or by the reset
    return 0;
}
