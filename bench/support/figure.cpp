#include "support/figure.h"

#include <cstdio>

namespace bench {

namespace {

std::string Format(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

void AddToLabel(benchmark::State& state, std::string& label, const std::string& part)
{
    label += label.empty() ? part : "; " + part;
    state.SetLabel(label);
}

// The label of the benchmark being run, built up figure by figure. A benchmark's body runs on
// one thread at a time here (no ->Threads), so one label per thread is enough. Counters are set
// only through ReportFigure, so a run without any yet is a new run (its State may sit where the
// last one was).
thread_local std::string label;

std::string& LabelOf(const benchmark::State& state)
{
    if (state.counters.empty())
        label.clear();
    return label;
}

} // namespace

void ReportFigure(benchmark::State& state, const std::string& name, double value, Target target)
{
    std::string& runLabel = LabelOf(state);
    state.counters[name] = value;
    const char* relation = target.kind == Target::Kind::AtMost ? "<=" : ">=";
    AddToLabel(state, runLabel,
               name + " " + relation + " " + Format(target.limit) + ": " + (target.MetBy(value) ? "met" : "NOT MET"));
}

void ReportFigure(benchmark::State& state, const std::string& name, double value)
{
    LabelOf(state); // a new run's first figure starts its label afresh
    state.counters[name] = value;
}

} // namespace bench
