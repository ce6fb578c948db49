#pragma once
// Runs the registered benchmarks nine times each, prints them, and keeps the
// median of every one (in its time unit) for printing ratios after the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

inline std::map<std::string, double> runmedians(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.medians;
}

// For each workload with both figures, WORKLOAD/toolkit beside WORKLOAD/PEER
// and their ratio, under a heading naming the peer's column.
inline void printpairratios(const std::map<std::string, double>& medians, int width, const char* heading, const char* peer,
                            const char* peercolumn, std::initializer_list<const char*> workloads, int decimals) {
    std::printf("\n%-*s %12s %12s  %s\n", width, heading, "toolkit us", peercolumn, "ratio (target <= 1.00)");
    for (const char* workload : workloads) {
        const std::string base(workload);
        const auto toolkit = medians.find(base + "/toolkit"), other = medians.find(base + "/" + peer);
        if (toolkit == medians.end() || other == medians.end()) continue;
        std::printf("%-*s %12.*f %12.*f  %.2f\n", width, workload, decimals, toolkit->second, decimals, other->second,
                    toolkit->second / other->second);
    }
}
