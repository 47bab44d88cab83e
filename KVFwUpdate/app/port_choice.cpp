#include "app/port_choice.h"

#include <algorithm>

PortChoice ChoiceAt(const std::vector<std::string>& names, int position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= names.size())
        return {};
    const auto at = names.begin() + position;
    return PortChoice{*at, static_cast<int>(std::count(names.begin(), at, *at))};
}

int PositionOf(const std::vector<std::string>& names, const PortChoice& choice)
{
    if (choice.name.empty())
        return -1;
    int seen = 0;
    for (std::size_t position = 0; position < names.size(); ++position)
        if (names[position] == choice.name && seen++ == choice.occurrence)
            return static_cast<int>(position);
    return -1;
}
