#pragma once
// A benchmark's figure beside its target. Each figure becomes a counter column of the benchmark's
// row, and the row's label names each target and whether the figure meets it, so a run reads as
// figures and targets without a table to look up.

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

struct Target {
    enum class Kind { AtMost, AtLeast };
    Kind kind;
    double limit;

    static Target AtMost(double limit) { return {Kind::AtMost, limit}; }
    static Target AtLeast(double limit) { return {Kind::AtLeast, limit}; }
    bool MetBy(double value) const { return kind == Kind::AtMost ? value <= limit : value >= limit; }
};

// Sets the counter `name` to value and adds "name <= limit: met" (or "NOT MET") to the label.
void ReportFigure(benchmark::State& state, const std::string& name, double value, Target target);
// A figure that is measured for information and has no target of its own.
void ReportFigure(benchmark::State& state, const std::string& name, double value);

} // namespace bench
