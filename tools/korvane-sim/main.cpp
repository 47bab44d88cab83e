// korvane-sim: the simulated Korvane KV512 on the machine's MIDI ports, for trying Quellin Studio
// without an instrument. See README.md.

#include "commands.h"
#include "sim_ports.h"

#include <iostream>
#include <string>

int main()
{
    try {
        korvane::SimulatorPorts ports(1);
        std::cout << "Korvane KV512 simulator, switched off. Ports: \"Korvane KV512 Out:MIDI\" (choose it as MIDI IN),\n"
                     "\"Korvane KV512 In:MIDI\" (choose it as MIDI OUT). Type help for the commands.\n";
        std::string line;
        while (std::cout << "> " << std::flush && std::getline(std::cin, line))
            if (!korvane::RunCommand(ports.Instrument(), line, std::cout))
                break;
        ports.Instrument().PowerOff();
    } catch (const RtMidiError& error) {
        std::cerr << "korvane-sim: no MIDI ports: " << error.getMessage() << '\n';
        return 1;
    }
    return 0;
}
