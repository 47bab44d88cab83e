#pragma once
// How the MIDI port layer reports failure: every operation returns nothing and throws one of these.
// All derive from std::exception; the memory failures are also std::bad_alloc. The event and memory
// failures are no kind of CMIDIInException or CMIDIOutException.

#include "winmm/midi_types.h"

#include <exception>
#include <new>

namespace midi {

// A MIDI input call of the system failed; carries the system's text for its result code.
class CMIDIInException : public std::exception {
public:
    explicit CMIDIInException(MMRESULT result) noexcept;
    const char* what() const noexcept override { return m_message; }

private:
    char m_message[128]; // at most 127 characters and a NUL, inside the object so copies own theirs
};

// A MIDI output call of the system failed; carries the system's text for its result code.
class CMIDIOutException : public std::exception {
public:
    explicit CMIDIOutException(MMRESULT result) noexcept;
    const char* what() const noexcept override { return m_message; }

private:
    char m_message[128];
};

class CMIDIInEventFailure : public std::exception {
public:
    const char* what() const noexcept override;
};

class CMIDIOutEventFailure : public std::exception {
public:
    const char* what() const noexcept override;
};

class CMIDIInMemFailure : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

class CMIDIOutMemFailure : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

} // namespace midi
