/*
 * Turns the records of autopilot runs into a folder of CSV tables and one HTML page with the
 * charts embedded. WriteReport drives it: BuildCharts groups the usable records by tuning table
 * and fills one text table per chart, which is then saved, drawn by gnuplot and placed in the
 * page. A missing value is NaN until Num makes it an empty cell, and the plotting code relies on
 * such cells. Chart tables share a layout: labels first, then one plotted column per tuning table,
 * then columns for reading only. A gnuplot failure costs pictures, not the report.
 */
#include "BalanceReport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

#include <fmt/format.h>

#include "engine/Files.h"

extern char** environ;

namespace zavrik::tool {
namespace {

namespace fs = std::filesystem;

// Indexed like RunRecord::frenzies. Entry 0 stands for no frenzy and gets no row in the chart.
const char* const kFrenzyNames[5] = {"none", "crazy dino", "meteor rain", "dino circle", "boss"};

// Takes a copy because it sorts. For 3, 1, 2 the result is 2; for 4, 1, 2, 3 it is the mean of the
// middle pair, 2.5. No values give NaN, which Num shows as an empty cell.
double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// NaN for no values, so that an absent mean is not mistaken for a mean of zero.
double Mean(const std::vector<double>& v) {
    if (v.empty()) return NAN;
    double s = 0;
    for (double x : v) s += x;
    return s / double(v.size());
}

// Numbers in the tables: empty when there is none, no trailing zeros to read past.
std::string Num(double v, int decimals = 2) {
    // Covers NaN and infinity alike; HasValues and PlotCommands later read the empty text as "no
    // value".
    if (!std::isfinite(v)) return "";
    std::string s = fmt::format("{:.{}f}", v, decimals);
    // Zeros are stripped only behind a decimal point, or 1200 with no decimals would become 12.
    // With two decimals 2.50 gives "2.5" and 3.00 gives "3".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative such as -0.001 is formatted as "-0.00" and stripped to "-0".
    return s == "-0" ? "0" : s;
}

// 30 kills in 90 seconds give 20. A run of no length has no rate, and its NaN is left out of the
// histograms.
double PerMinute(double amount, double seconds) {
    return seconds > 0 ? amount * 60 / seconds : NAN;
}

// One list per tuning table, in the order of the records. Runs with an error or an unknown table
// index are dropped, so the charts and the summary do not count them. The pointers refer into
// `records`, which must outlive the result and must not be resized meanwhile.
std::vector<std::vector<const RunRecord*>> ByTable(const ReportInfo& info,
                                                   const std::vector<RunRecord>& records) {
    std::vector<std::vector<const RunRecord*>> by(info.tables.size());
    for (const RunRecord& r : records)
        if (r.error.empty() && r.table >= 0 && size_t(r.table) < by.size()) by[size_t(r.table)].push_back(&r);
    return by;
}

// With a single tuning table its label would add nothing, so the columns carry just the quantity.
std::vector<std::string> Header(const std::string& first, const ReportInfo& info, const std::string& what) {
    std::vector<std::string> h{first};
    for (const ReportTable& t : info.tables)
        h.push_back(info.tables.size() > 1 ? what + " " + t.label : what);
    return h;
}

// A width for bins of values up to `max` that gives at most about 15 bins, from a short list of
// round numbers.
double BinWidth(double max) {
    // Must stay in ascending order, since the first width that fits is taken: a span of 12 needs
    // 24 bins at 0.5 and 12 at 1, so the width is 1.
    const double widths[] = {0.1, 0.25, 0.5, 1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 5000};
    for (double w : widths)
        if (max / w <= 15) return w;
    // Reached for spans above 75000. It rounds up to a power of ten: 100000 / 15 is about 6667,
    // which gives 10000.
    return std::pow(10, std::ceil(std::log10(std::max(max, 1.0) / 15)));
}

// A histogram of one value per run: rows "from-to" over the range the values take, one count column
// per table.
CsvTable Histogram(const ReportInfo& info, const std::vector<std::vector<double>>& values,
                   const std::string& unit) {
    // `hi` starts at 0 rather than at minus infinity, so without any finite value the range below
    // becomes 0 to 0 and the table still gets one row of zero counts.
    double lo = INFINITY, hi = 0;
    for (const auto& v : values)
        for (double x : v)
            if (std::isfinite(x)) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    if (!std::isfinite(lo)) lo = 0;
    double w = BinWidth(hi - lo);
    // Bins are numbered from zero, not from the smallest value, so their edges are round multiples
    // of the width. Values from 3.2 to 14.9 have width 1 and bins 3 to 14.
    int first = int(std::floor(lo / w)), last = int(std::floor(hi / w));
    CsvTable t;
    t.rows.push_back(Header(unit, info, "runs"));
    for (int b = first; b <= last; ++b) {
        // Bin 3 of width 0.25 is labelled "0.75-1". A value right on an edge is counted in the
        // upper bin.
        std::vector<std::string> row{Num(b * w) + "-" + Num((b + 1) * w)};
        for (const auto& v : values) {
            // Uses the same floor as the bounds above, so a finite value falls into exactly one
            // row, and bins nobody hit still show as 0.
            int n = 0;
            for (double x : v)
                if (std::isfinite(x) && int(std::floor(x / w)) == b) ++n;
            row.push_back(std::to_string(n));
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// gnuplot: clustered bars of the given columns (1-based), the first column labelling the bars
// (about 20 labels at most).
std::string BarsPlot(const std::vector<size_t>& columns, size_t rows, const std::string& xlabel,
                     const std::string& ylabel) {
    // Rounded up: 45 rows give 64 / 20 = 3, a label on every third bar group, which makes 15
    // labels. Up to 20 rows are all labelled.
    size_t every = std::max<size_t>(1, (rows + 19) / 20);
    std::string s = fmt::format(
        "set style data histograms\nset style histogram clustered gap 1\nset style fill solid 0.85 border "
        "-1\n"
        "set boxwidth 0.9\nset yrange [0:*]\nset xlabel '{}'\nset ylabel '{}'\n",
        xlabel, ylabel);
    if (rows > 8) s += "set xtics rotate by -45\n";
    s += "plot";
    // Only the first series names the file and sets the tick labels; the empty file name in the
    // others tells gnuplot to use the previous file again. The caller must pass at least one
    // column, or the plot command would have nothing to draw.
    for (size_t k = 0; k < columns.size(); ++k) {
        if (k == 0)
            s += fmt::format(" 'data.csv' using {}:xtic(int($0)%{}==0 ? strcol(1) : '') title columnhead",
                             columns[k], every);
        else
            s += fmt::format(", '' using {} title columnhead", columns[k]);
    }
    return s + "\n";
}

// gnuplot: lines of the given columns against the first.
std::string LinesPlot(const std::vector<size_t>& columns, const std::string& xlabel,
                      const std::string& ylabel, bool logY) {
    std::string s =
        fmt::format("set style data linespoints\nset xlabel '{}'\nset ylabel '{}'\n", xlabel, ylabel);
    if (logY) s += "set logscale y\n";
    s += "plot";
    // The x value is read from column 1 as a number, so this suits tables whose first column is a
    // level, not a name.
    for (size_t k = 0; k < columns.size(); ++k)
        s += fmt::format("{} 'data.csv' using 1:{} title columnhead", k ? "," : "", columns[k]);
    return s + "\n";
}

Chart LevelReached(const ReportInfo& info, const std::vector<std::vector<const RunRecord*>>& by) {
    // The start values are swapped extremes, so that the first run sets both. Without any run `lo`
    // stays huge, and the min in the loop below brings it down to `hi`, leaving a single row for
    // level 0.
    int lo = 1 << 30, hi = 0;
    for (const auto& runs : by)
        for (const RunRecord* r : runs) {
            lo = std::min(lo, r->levelReached);
            hi = std::max(hi, r->levelReached);
        }
    Chart c{"level-reached", "Level reached", "How many runs ended at each level.", {}};
    c.table.rows.push_back(Header("level", info, "runs"));
    // Levels between the lowest and the highest at which no run ended keep their row with a 0, so
    // the axis has no gaps.
    for (int level = std::min(lo, hi); level <= hi; ++level) {
        std::vector<std::string> row{std::to_string(level)};
        for (const auto& runs : by)
            row.push_back(std::to_string(std::count_if(
                runs.begin(), runs.end(), [level](const RunRecord* r) { return r->levelReached == level; })));
        c.table.rows.push_back(std::move(row));
    }
    c.xlabel = "level reached";
    c.ylabel = "runs";
    return c;
}

Chart PerRunHistogram(const ReportInfo& info, const std::vector<std::vector<const RunRecord*>>& by,
                      std::string id, std::string title, std::string caption, std::string unit,
                      double (*value)(const RunRecord&)) {
    // One inner vector per tuning table, empty ones included, because Histogram makes one column
    // from each and they must line up with the header.
    std::vector<std::vector<double>> values;
    for (const auto& runs : by) {
        values.emplace_back();
        for (const RunRecord* r : runs) values.back().push_back(value(*r));
    }
    // Histogram reads `unit` before it is assigned to the axis label below, so the string is still
    // needed here and is not moved.
    Chart c{std::move(id), std::move(title), std::move(caption), Histogram(info, values, unit)};
    c.xlabel = unit;
    c.ylabel = "runs";
    return c;
}

// Causes in a fixed order where they are known (the hazards first, then stronger enemies by how
// much stronger), anything else after them.
int CauseRank(const std::string& cause, int& plus) {
    // Set up front so that causes without a level difference compare equal on it in DeathsByCause.
    plus = 0;
    if (cause == "meteor") return 0;
    if (cause == "boss") return 1;
    // The prefix is seven characters long, but the number is read from offset 6 to take the sign
    // along: "enemy +3" gives 3 and "enemy -2" gives -2.
    if (cause.rfind("enemy +", 0) == 0 || cause.rfind("enemy -", 0) == 0) {
        plus = std::atoi(cause.c_str() + 6);
        return 2;
    }
    // Ranked behind the unknown causes, whose 3 is returned below, so the runs that were stopped
    // come last.
    if (cause == "time limit") return 4;
    return 3;
}

Chart DeathsByCause(const ReportInfo& info, const std::vector<std::vector<const RunRecord*>>& by) {
    // The set only removes duplicates; its alphabetical order is replaced by the sort below, which
    // would put "enemy +10" after "enemy +2".
    std::set<std::string> causes;
    for (const auto& runs : by)
        for (const RunRecord* r : runs) causes.insert(r->cause);
    std::vector<std::string> order(causes.begin(), causes.end());
    // Compares rank, then level difference, then text. The last step keeps the order fixed for
    // causes that tie on the first two.
    std::sort(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
        int pa, pb;
        int ra = CauseRank(a, pa), rb = CauseRank(b, pb);
        if (ra != rb) return ra < rb;
        if (pa != pb) return pa < pb;
        return a < b;
    });
    Chart c{
        "deaths-by-cause",
        "Deaths by cause",
        "What took the last hit point: a meteor, the boss, or an enemy that many levels above the player. "
        "Runs stopped at the time limit are counted apart.",
        {}};
    c.table.rows.push_back(Header("cause", info, "runs"));
    // A cause met with only one tuning table still gets a row, with 0 in the other columns.
    for (const std::string& cause : order) {
        std::vector<std::string> row{cause};
        for (const auto& runs : by)
            row.push_back(std::to_string(std::count_if(
                runs.begin(), runs.end(), [&](const RunRecord* r) { return r->cause == cause; })));
        c.table.rows.push_back(std::move(row));
    }
    c.xlabel = "cause";
    c.ylabel = "runs";
    return c;
}

Chart Frenzies(const ReportInfo& info, const std::vector<std::vector<const RunRecord*>>& by) {
    Chart c{"frenzies",
            "Frenzies met",
            "Frenzies started per run, by kind (mean over the runs), and the share of runs that met at least "
            "one.",
            {}};
    std::vector<std::string> head{"frenzy"};
    // The means for all tables must come before the shares: the plot takes as many columns after
    // the label as there are tables.
    for (const ReportTable& t : info.tables) {
        std::string sfx = info.tables.size() > 1 ? " " + t.label : "";
        head.push_back("per run" + sfx);
    }
    for (const ReportTable& t : info.tables) {
        std::string sfx = info.tables.size() > 1 ? " " + t.label : "";
        head.push_back("runs meeting one (%)" + sfx);
    }
    c.table.rows.push_back(head);
    // Starts at 1 to skip the "none" entry.
    for (int kind = 1; kind < 5; ++kind) {
        std::vector<std::string> row{kFrenzyNames[kind]};
        // Collected apart and appended after the means, to match the two groups in the header.
        std::vector<std::string> shares;
        for (const auto& runs : by) {
            std::vector<double> n;
            int met = 0;
            for (const RunRecord* r : runs) {
                n.push_back(r->frenzies[size_t(kind)]);
                // Adds 1 for a run with at least one frenzy of this kind, however many there were.
                met += r->frenzies[size_t(kind)] > 0;
            }
            row.push_back(Num(Mean(n)));
            // 3 of 8 runs give 37.5. A table without runs gets an empty cell instead of a division
            // by zero.
            shares.push_back(runs.empty() ? "" : Num(100.0 * met / double(runs.size()), 1));
        }
        row.insert(row.end(), shares.begin(), shares.end());
        c.table.rows.push_back(std::move(row));
    }
    c.xlabel = "frenzy";
    c.ylabel = "frenzies per run";
    return c;
}

// Never below 1, so callers get a usable upper bound even without runs.
int TopLevel(const std::vector<std::vector<const RunRecord*>>& by) {
    int hi = 1;
    for (const auto& runs : by)
        for (const RunRecord* r : runs) hi = std::max(hi, r->levelReached);
    return hi;
}

Chart ExperienceCurve(const ReportInfo& info, const std::vector<std::vector<const RunRecord*>>& by) {
    Chart c{
        "experience-curve",
        "Experience curve per level",
        "Experience needed to go from each level to the next (the tuning table's formula: the points of a "
        "kill of that level times the kills the level needs), on a logarithmic scale.",
        {}};
    std::vector<std::string> head{"level"};
    for (const ReportTable& t : info.tables)
        head.push_back(info.tables.size() > 1 ? "experience " + t.label : "experience");
    for (const ReportTable& t : info.tables)
        head.push_back(info.tables.size() > 1 ? "kills " + t.label : "kills");
    c.table.rows.push_back(head);
    // The curve comes from the tuning tables, not from the runs, so it can go past what was
    // played: at least 10 levels, and two beyond the best run, so a top level of 12 gives 14 rows.
    int hi = std::max(10, TopLevel(by) + 2);
    for (int level = 1; level <= hi; ++level) {
        std::vector<std::string> row{std::to_string(level)};
        // Experience first, as the plotted group; the kills after it are for reading only.
        for (const ReportTable& t : info.tables) row.push_back(Num(t.data->GetExpRequire(level, level), 0));
        for (const ReportTable& t : info.tables) row.push_back(std::to_string(t.data->GetKillRequire(level)));
        c.table.rows.push_back(std::move(row));
    }
    // Selects LinesPlot in PlotCommands.
    c.bars = false;
    c.xlabel = "level";
    c.ylabel = "experience to the next level";
    c.logY = true;
    return c;
}

Chart TimeToLevel(const ReportInfo& info, const std::vector<std::vector<const RunRecord*>>& by) {
    Chart c{
        "time-to-level",
        "Time to reach each level",
        "Median game seconds from the start of a run to the first moment at each level, over the runs that "
        "reached it from below (the lucky spin's start level is not counted as reached).",
        {}};
    std::vector<std::string> head{"level"};
    for (const ReportTable& t : info.tables)
        head.push_back(info.tables.size() > 1 ? "median s " + t.label : "median s");
    for (const ReportTable& t : info.tables)
        head.push_back(info.tables.size() > 1 ? "runs " + t.label : "runs");
    c.table.rows.push_back(head);
    int hi = TopLevel(by);
    for (int level = 2; level <= hi; ++level) {
        std::vector<std::string> row{std::to_string(level)}, counts;
        for (const auto& runs : by) {
            // Only runs that reached this level from below contribute, so the median at high
            // levels rests on fewer runs; the counts column shows how many.
            std::vector<double> t;
            for (const RunRecord* r : runs) {
                // levelSeconds is read as starting one level above the run's start level. A run
                // that started at level 5 has level 6 at index 0, while level 5 gives -1 and is
                // skipped.
                int k = level - r->startLevel - 1;
                if (k >= 0 && size_t(k) < r->levelSeconds.size()) t.push_back(r->levelSeconds[size_t(k)]);
            }
            // A level that no run climbed to in this table gives an empty cell, not 0 seconds.
            row.push_back(Num(Median(t), 1));
            counts.push_back(std::to_string(t.size()));
        }
        row.insert(row.end(), counts.begin(), counts.end());
        c.table.rows.push_back(std::move(row));
    }
    c.bars = false;
    c.xlabel = "level";
    c.ylabel = "game seconds into the run";
    c.logY = false;
    return c;
}

Chart TimeToAfford(const ReportInfo& info, const std::vector<std::vector<const RunRecord*>>& by) {
    Chart c{
        "time-to-afford",
        "Time to afford each character",
        "Minutes of play until the gold earned (coins and the end-of-run reward, nothing spent) first covers "
        "a character's price, playing the runs one after another in seed order. Empty: not within these "
        "runs.",
        {}};
    // The characters of every table, by id, in the first table's order.
    std::vector<int32_t> ids;
    // Also serves as the set of ids already seen: a character found in a later table is not listed
    // again and keeps the name from the first one. Characters without a price are left out.
    std::map<int32_t, std::string> names;
    for (const ReportTable& t : info.tables)
        for (const DataCharactor& ch : t.data->dataChars)
            if (ch.price > 0 && !names.count(ch.id)) {
                ids.push_back(ch.id);
                names[ch.id] = ch.name.empty() ? std::to_string(ch.id) : ch.name;
            }
    std::vector<std::string> head{"character"};
    for (const ReportTable& t : info.tables)
        head.push_back(info.tables.size() > 1 ? "minutes " + t.label : "minutes");
    for (const ReportTable& t : info.tables)
        head.push_back(info.tables.size() > 1 ? "runs " + t.label : "runs");
    for (const ReportTable& t : info.tables)
        head.push_back(info.tables.size() > 1 ? "price " + t.label : "price");
    c.table.rows.push_back(head);
    // The price may differ between tables, or the character may be missing from one, so it is
    // looked up by id again for each column.
    for (int32_t id : ids) {
        std::vector<std::string> row{names[id]}, runsCol, priceCol;
        for (size_t k = 0; k < info.tables.size(); ++k) {
            const DataCharactor* ch = info.tables[k].data->GetCharactorDataById(id);
            // All three column groups get an empty cell, so that the later columns do not shift
            // under the wrong heading.
            if (!ch || ch->price <= 0) {
                row.push_back("");
                runsCol.push_back("");
                priceCol.push_back("");
                continue;
            }
            // Starts from nothing for each pair of character and table: every character is saved
            // for alone, as if no other were bought.
            double gold = 0, seconds = 0;
            std::string minutes, count;
            // Follows the order of the records, so the "seed order" in the caption holds only if
            // the caller passes them that way.
            for (size_t i = 0; i < by[k].size(); ++i) {
                gold += by[k][i]->totalGold;
                seconds += by[k][i]->seconds;
                // Gold is compared after whole runs, so the time includes all of the run that tips
                // it. With a price of 1000 and runs of 300, 250 and 500 gold the sums are 300, 550
                // and 1050, so the count is 3.
                if (gold >= ch->price) {
                    minutes = Num(seconds / 60, 1);
                    count = std::to_string(i + 1);
                    break;
                }
            }
            // Both texts stay empty when the gold never suffices, but the price is still shown.
            row.push_back(minutes);
            runsCol.push_back(count);
            priceCol.push_back(std::to_string(ch->price));
        }
        row.insert(row.end(), runsCol.begin(), runsCol.end());
        row.insert(row.end(), priceCol.begin(), priceCol.end());
        c.table.rows.push_back(std::move(row));
    }
    c.xlabel = "character";
    c.ylabel = "minutes of play";
    return c;
}

// Whether any plotted cell of the table holds a value. Every chart draws the columns after the
// first (which labels the rows), one per table; further columns are for reading only.
bool HasValues(const CsvTable& t, size_t series) {
    // Row 0 is the header, and column 0 holds labels that are filled in anyway, so neither says
    // whether there is data.
    for (size_t r = 1; r < t.rows.size(); ++r)
        for (size_t i = 1; i <= series && i < t.rows[r].size(); ++i)
            if (!t.rows[r][i].empty()) return true;
    return false;
}

// The chart's gnuplot commands. A series without a single value is left out: gnuplot refuses a
// histogram column with no valid point.
std::string PlotCommands(const Chart& c, size_t series) {
    // gnuplot counts columns from 1 where the table counts from 0, so cell index k becomes column
    // k + 1, and column 1 holds the labels.
    std::vector<size_t> columns;
    for (size_t k = 1; k <= series; ++k) {
        bool any = false;
        for (size_t r = 1; r < c.table.rows.size(); ++r)
            any = any || (k < c.table.rows[r].size() && !c.table.rows[r][k].empty());
        if (any) columns.push_back(k + 1);
    }
    // The row count leaves out the header, since it decides how many tick labels fit.
    return c.bars ? BarsPlot(columns, c.table.rows.size() - 1, c.xlabel, c.ylabel)
                  : LinesPlot(columns, c.xlabel, c.ylabel, c.logY);
}

// Goes character by character, so the ampersands it inserts are not escaped again. A single quote
// passes unchanged, so attribute values built with this must stand in double quotes.
std::string HtmlEscape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

// Lets the page carry its SVG files inside itself. Three bytes become four characters, and a
// shorter last group is padded.
std::string Base64(const std::string& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        // The cast to uint8_t comes first because char may be signed; a byte above 127 would
        // otherwise spread ones over the upper bits.
        uint32_t v = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8 | uint8_t(in[i + 2]);
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += k[(v >> 6) & 63];
        out += k[v & 63];
    }
    // One or two bytes are left here. The single byte "M" gives "TQ==", while two bytes give three
    // characters and one "=".
    if (i < in.size()) {
        uint32_t v = uint32_t(uint8_t(in[i])) << 16;
        if (i + 1 < in.size()) v |= uint32_t(uint8_t(in[i + 1])) << 8;
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Cells are escaped here, so callers pass plain text; row 0 becomes the heading row.
std::string HtmlTable(const CsvTable& t) {
    std::string s = "<table>";
    for (size_t r = 0; r < t.rows.size(); ++r) {
        s += "<tr>";
        for (const std::string& cell : t.rows[r])
            s += (r == 0 ? "<th>" : "<td>") + HtmlEscape(cell) + (r == 0 ? "</th>" : "</td>");
        s += "</tr>";
    }
    return s + "</table>";
}

// A gnuplot string literal: single quotes, an inner single quote doubled.
std::string GpQuote(const std::string& s) {
    // The title "it's" becomes 'it''s'. Inside single quotes gnuplot does not interpret
    // backslashes, so nothing else needs care.
    std::string out = "'";
    for (char ch : s) out += ch == '\'' ? std::string("''") : std::string(1, ch);
    return out + "'";
}

// Runs gnuplot on `script` in `dir`; empty on success, else what went wrong.
std::string RunGnuplot(const std::string& gnuplot, const std::string& dir, const std::string& script) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added, so the change of folder must come
    // before the opens: the relative name gnuplot.log then lands in `dir`. The parent's own folder
    // is unaffected.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Error output is kept in a file, so that the message can be quoted if gnuplot fails.
    posix_spawn_file_actions_addopen(&actions, 2, "gnuplot.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The argument list must end with a null pointer. The strings belong to the parameters, which
    // live until the child has been started.
    std::vector<char*> argv{const_cast<char*>(gnuplot.c_str()), const_cast<char*>(script.c_str()), nullptr};
    pid_t pid = 0;
    // Searches the PATH when the name has no slash. It returns the error number directly instead
    // of setting errno, so `rc` goes to strerror.
    int rc = posix_spawnp(&pid, gnuplot.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return fmt::format("{} cannot be started ({})", gnuplot, std::strerror(rc));
    int status = 0;
    // A signal can interrupt the wait; asking again avoids leaving the child unreaped and the
    // status unset.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // 127 is the exit status by which a child reports that the program could not be executed.
    // WriteReport looks for the words of this message and of the one above, so keep both in step
    // with it.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return fmt::format("{} is not installed", gnuplot);
    // Death by a signal counts as a failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string log = files::ReadAll((fs::path(dir) / "gnuplot.log").string()).value_or("");
        while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
        return fmt::format("{} failed: {}", gnuplot, log.empty() ? "no message" : log);
    }
    return "";
}

std::string Summary(const ReportInfo& info, const std::vector<std::vector<const RunRecord*>>& by) {
    CsvTable t;
    // The corner cell above the row names stays blank.
    std::vector<std::string> head{""};
    for (const ReportTable& rt : info.tables) head.push_back(rt.label);
    t.rows.push_back(head);
    // Builds one row by applying `fn` to the runs of each table, so the columns follow the order
    // of info.tables, as in the header.
    auto row = [&](const std::string& name, auto fn) {
        std::vector<std::string> r{name};
        for (const auto& runs : by) r.push_back(fn(runs));
        t.rows.push_back(std::move(r));
    };
    // Picks one number out of each run, ready for Mean or Median.
    auto collect = [](const std::vector<const RunRecord*>& runs, auto value) {
        std::vector<double> v;
        for (const RunRecord* r : runs) v.push_back(value(*r));
        return v;
    };
    // This row holds file names, not run data, so it is built without the helper. Only the last
    // part of the path is shown.
    std::vector<std::string> names{"tuning table"};
    for (const ReportTable& rt : info.tables) names.push_back(fs::path(rt.path).filename().string());
    t.rows.push_back(std::move(names));
    row("runs played", [](const auto& runs) { return std::to_string(runs.size()); });
    row("median level reached", [&](const auto& runs) {
        return Num(Median(collect(runs, [](const RunRecord& r) { return double(r.levelReached); })), 1);
    });
    row("median run length (min)", [&](const auto& runs) {
        return Num(Median(collect(runs, [](const RunRecord& r) { return r.seconds / 60; })), 2);
    });
    // A mean of the per-run rates, so a short run weighs as much as a long one. A single run of
    // zero length makes the mean NaN and the cell empty.
    row("mean kills per minute", [&](const auto& runs) {
        return Num(Mean(collect(runs, [](const RunRecord& r) { return PerMinute(r.kills, r.seconds); })));
    });
    row("mean gold per minute (coins)", [&](const auto& runs) {
        return Num(Mean(collect(runs, [](const RunRecord& r) { return PerMinute(r.runGold, r.seconds); })));
    });
    row("mean gold per run (with the end reward)", [&](const auto& runs) {
        return Num(Mean(collect(runs, [](const RunRecord& r) { return r.totalGold; })), 0);
    });
    row("mean revives per run", [&](const auto& runs) {
        return Num(Mean(collect(runs, [](const RunRecord& r) { return double(r.revives); })));
    });
    return HtmlTable(t);
}

}  // namespace

// Cells with a comma, quote or line feed are quoted and inner quotes doubled: the cell a,"b" is
// written as "a,""b""". Other cells go out as they are.
std::string CsvTable::Text() const {
    std::string s;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) s += ',';
            const std::string& cell = row[i];
            if (cell.find_first_of(",\"\n") == std::string::npos) {
                s += cell;
            } else {
                s += '"';
                for (char ch : cell) s += ch == '"' ? std::string("\"\"") : std::string(1, ch);
                s += '"';
            }
        }
        s += '\n';
    }
    return s;
}

// Lists all records, also the failed ones that ByTable drops, so the error column can explain why
// the charts count fewer runs.
CsvTable RunsTable(const ReportInfo& info, const std::vector<RunRecord>& records) {
    CsvTable t;
    t.rows.push_back({"table", "seed", "start level", "level reached", "kills", "run gold", "total gold",
                      "revives", "cause", "seconds", "crazy dino", "meteor rain", "dino circle", "boss",
                      "error"});
    for (const RunRecord& r : records) {
        // An index outside the known tables is shown as a bare number instead of being used for
        // the lookup.
        std::string label = r.table >= 0 && size_t(r.table) < info.tables.size()
                                ? info.tables[size_t(r.table)].label
                                : std::to_string(r.table);
        t.rows.push_back({label, std::to_string(r.seed), std::to_string(r.startLevel),
                          std::to_string(r.levelReached), Num(r.kills, 0), Num(r.runGold, 0),
                          Num(r.totalGold, 0), std::to_string(r.revives), r.cause, Num(r.seconds, 2),
                          std::to_string(r.frenzies[1]), std::to_string(r.frenzies[2]),
                          std::to_string(r.frenzies[3]), std::to_string(r.frenzies[4]), r.error});
    }
    return t;
}

std::vector<Chart> BuildCharts(const ReportInfo& info, const std::vector<RunRecord>& records) {
    // Grouped once and shared by all charts. The charts copy what they need as text, so no pointer
    // into `records` leaves this function.
    auto by = ByTable(info, records);
    std::vector<Chart> charts;
    // The order here is the order of the sections on the page. The ids name the CSV files and the
    // page anchors, so they must differ from one another.
    charts.push_back(LevelReached(info, by));
    charts.push_back(PerRunHistogram(info, by, "run-length", "Run length",
                                     "Game minutes from the start to the end "
                                     "of each run, the time of revives included.",
                                     "minutes", [](const RunRecord& r) { return r.seconds / 60; }));
    charts.push_back(PerRunHistogram(info, by, "kills-per-minute", "Kills per minute",
                                     "Enemies killed per game minute of each run.", "kills per minute",
                                     [](const RunRecord& r) { return PerMinute(r.kills, r.seconds); }));
    charts.push_back(PerRunHistogram(
        info, by, "gold-per-minute", "Gold per minute",
        "Gold of the coins picked up per game minute of each run (the end-of-run "
        "reward not included).",
        "gold per minute", [](const RunRecord& r) { return PerMinute(r.runGold, r.seconds); }));
    charts.push_back(DeathsByCause(info, by));
    charts.push_back(Frenzies(info, by));
    charts.push_back(ExperienceCurve(info, by));
    charts.push_back(TimeToLevel(info, by));
    charts.push_back(TimeToAfford(info, by));
    return charts;
}

bool WriteReport(const std::string& outDir, const ReportInfo& info, const std::vector<RunRecord>& records,
                 const std::string& gnuplot, ReportFiles& files, std::string& error) {
    // Inside this function `files` is the parameter, yet `files::` still finds the namespace,
    // because a name before `::` is looked up among namespaces and types only.
    if (!files::MakeDirs(outDir)) {
        error = outDir + ": the folder cannot be made";
        return false;
    }
    std::vector<Chart> charts = BuildCharts(info, records);
    // WriteAtomic returns an empty text on success. A failure is stored in `error` with the path,
    // so callers only need to return false.
    auto write = [&](const std::string& name, const std::string& text) {
        std::string path = (fs::path(outDir) / name).string();
        std::string e = files::WriteAtomic(path, text);
        if (!e.empty()) error = path + ": " + e;
        return e.empty();
    };
    // All the tables are on disk before gnuplot starts, so trouble with the drawing cannot cost
    // any data.
    for (const Chart& c : charts) {
        if (!write(c.id + ".csv", c.table.Text())) return false;
        files.csv.push_back((fs::path(outDir) / (c.id + ".csv")).string());
    }
    if (!write("runs.csv", RunsTable(info, records).Text())) return false;
    files.csv.push_back((fs::path(outDir) / "runs.csv").string());

    // The charts are drawn in a scratch folder inside the report's, from copies of their tables.
    fs::path work = fs::path(outDir) / ".charts";
    // Errors about the scratch folder do not end the report; they show up later as charts that
    // could not be drawn.
    std::error_code ec;
    fs::create_directories(work, ec);
    // Chart id to SVG text. A chart that is absent here gets no picture on the page.
    std::map<std::string, std::string> svgs;
    // Set once gnuplot could not even be started, since trying again for the remaining charts
    // would only repeat the same note.
    bool gnuplotMissing = false;
    for (const Chart& c : charts) {
        if (gnuplotMissing) break;
        if (!HasValues(c.table, info.tables.size())) continue;  // nothing to draw: the page says so
        std::string script = fmt::format(
            "set terminal svg size 760,460 dynamic enhanced font 'DejaVu Sans,12' background '#ffffff'\n"
            "set output {}\nset datafile separator ','\nset key below\nset grid ytics\nset title {}\n{}",
            GpQuote(c.id + ".svg"), GpQuote(c.title), PlotCommands(c, info.tables.size()));
        // gnuplot's copy of the table: an empty cell (no value) becomes NaN, which it leaves out
        // without losing its place in the row.
        CsvTable plotted = c.table;
        // Starts at 1 both ways, so headings and row labels are never replaced. The saved CSV and
        // the page keep their empty cells, as only this copy is changed.
        for (size_t r = 1; r < plotted.rows.size(); ++r)
            for (size_t i = 1; i < plotted.rows[r].size(); ++i)
                if (plotted.rows[r][i].empty()) plotted.rows[r][i] = "NaN";
        // The same two names are used for chart after chart, which works because RunGnuplot waits
        // for the child to end before the next round.
        files::WriteAtomic((work / "data.csv").string(), plotted.Text());
        files::WriteAtomic((work / "chart.gp").string(), script);
        std::string why = RunGnuplot(gnuplot, work.string(), "chart.gp");
        if (!why.empty()) {
            files.notes.push_back(c.title + ": " + why);
            // Tells a missing program from a script that failed: the first ends the drawing, the
            // second concerns this chart only.
            gnuplotMissing = why.find("not installed") != std::string::npos ||
                             why.find("cannot be started") != std::string::npos;
            // Replaces the note just added, which named a single chart, with one that speaks for
            // all of them.
            if (gnuplotMissing) files.notes.back() = "no charts: " + why + "; the page holds the tables only";
            continue;
        }
        if (std::optional<std::string> svg = files::ReadAll((work / (c.id + ".svg")).string()))
            svgs[c.id] = *svg;
    }
    // By now the pictures are in memory, so the folder can go together with its logs and scripts.
    fs::remove_all(work, ec);

    std::time_t now = std::time(nullptr);
    char when[64];
    // gmtime matches the "UTC" written into the format.
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    std::string tablesText;
    for (const ReportTable& t : info.tables)
        tablesText +=
            (tablesText.empty() ? "" : ", ") + t.label + " = " + fs::path(t.path).filename().string();
    // Doubled braces in the style rules come out as single ones; a lone brace would be taken for a
    // placeholder. The text arguments are escaped before they go in.
    std::string html = fmt::format(
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Zavrik balance "
        "report</title>\n"
        "<style>body{{font-family:'DejaVu Sans',sans-serif;margin:24px auto;max-width:900px;color:#222}}"
        "h1{{font-size:24px}}h2{{font-size:18px;margin-top:32px}}table{{border-collapse:collapse;margin:8px "
        "0}}"
        "td,th{{border:1px solid #bbb;padding:3px 8px;text-align:right}}th{{background:#eee}}"
        "td:first-child,th:first-child{{text-align:left}}img{{max-width:100%}}.note{{color:#a00}}"
        "p.cap{{color:#555;margin:4px 0}}</style></head><body>\n"
        "<h1>Zavrik balance report</h1>\n<p>{} autopilot run{} per table from seed {}, {} worker{}, {:.1f} s "
        "of wall "
        "time, runs stopped after {} game seconds; tables: {}. Made {}.</p>\n",
        info.runs, info.runs == 1 ? "" : "s", info.seed, info.jobs, info.jobs == 1 ? "" : "s",
        info.wallSeconds, Num(info.runLimitSeconds, 0), HtmlEscape(tablesText), when);
    for (const std::string& n : files.notes) html += "<p class=\"note\">" + HtmlEscape(n) + "</p>\n";
    // Grouped again here, because the grouping inside BuildCharts is local to it.
    html += "<h2>Summary</h2>\n" + Summary(info, ByTable(info, records)) + "\n";
    for (const Chart& c : charts) {
        html += fmt::format("<h2 id=\"{}\">{}</h2>\n<p class=\"cap\">{}</p>\n", c.id, HtmlEscape(c.title),
                            HtmlEscape(c.caption));
        // Three outcomes: the picture if there is one, a note if the table had nothing to draw, or
        // neither if gnuplot failed, which the notes at the top explain.
        if (auto it = svgs.find(c.id); it != svgs.end())
            html += "<img alt=\"" + HtmlEscape(c.title) + "\" src=\"data:image/svg+xml;base64," +
                    Base64(it->second) + "\">\n";
        else if (!HasValues(c.table, info.tables.size()))
            html += "<p class=\"note\">No values to draw in these runs.</p>\n";
        // The table is added whether or not there is a picture, so the numbers stay readable
        // without gnuplot.
        html += fmt::format("<details><summary>The table ({}.csv)</summary>{}</details>\n", c.id,
                            HtmlTable(c.table));
    }
    html += "<p class=\"cap\">Every run, one row each: runs.csv beside this page.</p>\n</body></html>\n";
    // Written last, so a new page appears only after the CSV files it refers to are in place.
    if (!write("report.html", html)) return false;
    files.html = (fs::path(outDir) / "report.html").string();
    return true;
}

}  // namespace zavrik::tool
