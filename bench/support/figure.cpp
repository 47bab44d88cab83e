#include "support/figure.h"

#include <cstdio>

namespace bench {

namespace {

std::string Format(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

void AddToLabel(benchmark::State& state, std::string& label, const std::string& part)
{
    label += label.empty() ? part : "; " + part;
    state.SetLabel(label);
}

// The label of the benchmark being run, built up figure by figure. A benchmark's body runs on
// one thread at a time here (no ->Threads), so one label per thread is enough.
thread_local benchmark::State* labelOwner = nullptr;
thread_local std::string label;

std::string& LabelOf(benchmark::State& state)
{
    if (labelOwner != &state) {
        labelOwner = &state;
        label.clear();
    }
    return label;
}

} // namespace

void ReportFigure(benchmark::State& state, const std::string& name, double value, Target target)
{
    state.counters[name] = value;
    const char* relation = target.kind == Target::Kind::AtMost ? "<=" : ">=";
    AddToLabel(state, LabelOf(state),
               name + " " + relation + " " + Format(target.limit) + ": " + (target.MetBy(value) ? "met" : "NOT MET"));
}

void ReportFigure(benchmark::State& state, const std::string& name, double value)
{
    state.counters[name] = value;
}

} // namespace bench
