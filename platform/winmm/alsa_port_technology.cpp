/*
 * Classifies an ALSA port by its type bits, which are read over a sequencer connection held as
 * long as the object lives. A failed open or lookup gives no type instead of an error.
 */
#include "winmm/alsa_port_technology.h"

#include <alsa/asoundlib.h>

namespace winmm {

WORD TechnologyOfAlsaPortType(unsigned portType)
{
    constexpr unsigned synthesizer =
        SND_SEQ_PORT_TYPE_SYNTHESIZER | SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_DIRECT_SAMPLE | SND_SEQ_PORT_TYPE_SAMPLE;
    const bool saysSynthesizer = (portType & synthesizer) != 0;
    const bool hardware = (portType & SND_SEQ_PORT_TYPE_HARDWARE) != 0;
    // The hardware bit wins: SYNTHESIZER alone gives MOD_SYNTH, SYNTHESIZER with HARDWARE gives
    // MOD_MIDIPORT, and so does 0.
    return saysSynthesizer && !hardware ? MOD_SYNTH : MOD_MIDIPORT;
}

AlsaPortTypes::AlsaPortTypes()
{
    if (snd_seq_open(&m_sequencer, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0)
        m_sequencer = nullptr;
}

AlsaPortTypes::~AlsaPortTypes()
{
    if (m_sequencer != nullptr)
        snd_seq_close(m_sequencer);
}

std::optional<unsigned> AlsaPortTypes::TypeOf(const AlsaAddress& address) const
{
    if (m_sequencer == nullptr)
        return std::nullopt;
    snd_seq_port_info_t* info = nullptr;
    if (snd_seq_port_info_malloc(&info) != 0)
        return std::nullopt;
    // Stays empty when the query fails, so both outcomes reach the one call that frees the info
    // block.
    std::optional<unsigned> type;
    if (snd_seq_get_any_port_info(m_sequencer, address.client, address.port, info) == 0)
        type = snd_seq_port_info_get_type(info);
    snd_seq_port_info_free(info);
    return type;
}

} // namespace winmm
