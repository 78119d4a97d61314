// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// Keeps the console output and remembers each benchmark's median real time per iteration, in the
// benchmark's own time unit, so that the ratios at the end compare figures of the same run. A
// benchmark run with arguments is remembered as "name/arguments" (e.g. "BM_Draw/500").
class TMedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                && !run.error_occurred)
                Medians[run.run_name.args.empty()
                            ? run.run_name.function_name
                            : run.run_name.function_name + "/" + run.run_name.args]
                    = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Medians;
};
