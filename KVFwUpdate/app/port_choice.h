#pragma once
// A port the user chose, kept by its name rather than by its device id: ids are positions in the
// system's list and shift when ports come or go, while a name stays. Two ports of one name are
// told apart by which of them it is, counted from the top of the list.

#include <string>
#include <vector>

struct PortChoice {
    std::string name;   // empty: nothing chosen
    int occurrence = 0; // 0 for the first port of that name in the list
};

// The choice of the item at `position` among these item texts; nothing for a position without one.
PortChoice ChoiceAt(const std::vector<std::string>& names, int position);

// Where the chosen port stands among these names; -1 when it is not there or nothing is chosen.
int PositionOf(const std::vector<std::string>& names, const PortChoice& choice);
