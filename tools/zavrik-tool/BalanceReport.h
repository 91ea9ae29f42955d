#pragma once
// The balance report of the simulate command: from the runs' records, one CSV table per chart, the
// charts drawn by gnuplot (SVG), and one self-contained HTML page that embeds every chart and
// every table. With two tuning tables every chart shows both side by side.

#include <string>
#include <vector>

#include "Simulation.h"
#include "battle/data/GamePlayData.h"

namespace zavrik::tool {

struct ReportTable {
    std::string label;  // shown in the legends and the CSV headers
    std::string path;   // the tuning table's file
    const GamePlayData* data = nullptr;
};

// A table of text cells; the first row is the header.
struct CsvTable {
    std::vector<std::vector<std::string>> rows;
    std::string Text() const;
};

struct Chart {
    std::string id;  // file names: <id>.csv, and the chart inside the page
    std::string title;
    std::string caption;
    CsvTable table;
    // Drawn as clustered bars (else as lines against the first column), one series per table: the
    // columns after the first, up to the number of tables; further columns are for reading only.
    bool bars = true;
    std::string xlabel, ylabel;
    bool logY = false;
};

struct ReportInfo {
    std::vector<ReportTable> tables;
    int runs = 0;  // per table
    uint64_t seed = 0;
    int jobs = 1;
    double wallSeconds = 0;
    double runLimitSeconds = 0;
};

// Every chart of the report, built from the records (ordered by table, then seed).
std::vector<Chart> BuildCharts(const ReportInfo& info, const std::vector<RunRecord>& records);

// The table of every run, one row each.
CsvTable RunsTable(const ReportInfo& info, const std::vector<RunRecord>& records);

struct ReportFiles {
    std::string html;                // the page
    std::vector<std::string> csv;    // the tables beside it
    std::vector<std::string> notes;  // what could not be done (no gnuplot, a chart that failed)
};

// Writes the CSV tables, draws the charts with `gnuplot` (a program name or path) and writes
// "report.html" into `outDir` (created when missing). Without a working gnuplot the page holds the
// tables only and `notes` says why. False with `error` when a file cannot be written.
bool WriteReport(const std::string& outDir, const ReportInfo& info, const std::vector<RunRecord>& records,
                 const std::string& gnuplot, ReportFiles& files, std::string& error);

}  // namespace zavrik::tool
