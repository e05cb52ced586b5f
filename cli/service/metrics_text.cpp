#include "cli/service/metrics_text.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace cli {
namespace {

const Json kNothing;

const Json& At(const Json& object, const char* key)
{
    if (!object.is_object()) return kNothing;
    const auto found = object.find(key);
    return found == object.end() ? kNothing : *found;
}

double Number(const Json& value) { return value.is_number() ? value.get<double>() : 0.0; }

std::string Text(const Json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

// A float as Prometheus reads it: integral values without a fraction.
std::string Value(double value)
{
    if (!std::isfinite(value)) return value > 0 ? "+Inf" : value < 0 ? "-Inf" : "NaN";
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A label value: backslash, double quote and newline are escaped.
std::string LabelValue(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\') escaped += "\\\\";
        else if (c == '"') escaped += "\\\"";
        else if (c == '\n') escaped += "\\n";
        else escaped += c;
    }
    return escaped;
}

void Family(std::ostringstream& out, const char* name, const char* type, const char* help)
{
    out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
}

void PerPort(std::ostringstream& out, const Json& ports, const char* name, const char* key)
{
    if (!ports.is_array()) return;
    for (const Json& port : ports)
        out << name << "{port=\"" << LabelValue(Text(At(port, "port"))) << "\"} " << Value(Number(At(port, key))) << '\n';
}

// The station's buckets are already as Prometheus wants them: each holds
// every update at most its bound long; +Inf holds them all.
void Histogram(std::ostringstream& out, const Json& durations)
{
    const char* name = "neld_station_update_duration_seconds";
    Family(out, name, "histogram", "How long each finished update took.");
    const Json& bounds = At(durations, "bounds");
    const Json& counts = At(durations, "counts");
    if (bounds.is_array() && counts.is_array()) {
        for (std::size_t i = 0; i < bounds.size() && i < counts.size(); ++i)
            out << name << "_bucket{le=\"" << Value(Number(bounds[i])) << "\"} " << Value(Number(counts[i])) << '\n';
    }
    const std::string count = Value(Number(At(durations, "count")));
    out << name << "_bucket{le=\"+Inf\"} " << count << '\n';
    out << name << "_sum " << Value(Number(At(durations, "sum"))) << '\n';
    out << name << "_count " << count << '\n';
}

}  // namespace

std::string MetricsText(const Json& state, const StreamCounts& streams)
{
    std::ostringstream out;
    const Json& ports = At(state, "ports");
    const Json& totals = At(state, "totals");

    Family(out, "neld_station_port_passed_total", "counter", "Updates that passed, per port.");
    PerPort(out, ports, "neld_station_port_passed_total", "passed");
    Family(out, "neld_station_port_failed_total", "counter", "Updates that failed, per port.");
    PerPort(out, ports, "neld_station_port_failed_total", "failed");
    Family(out, "neld_station_passed_total", "counter", "Updates that passed since the station started.");
    out << "neld_station_passed_total " << Value(Number(At(totals, "passed"))) << '\n';
    Family(out, "neld_station_failed_total", "counter", "Updates that failed since the station started.");
    out << "neld_station_failed_total " << Value(Number(At(totals, "failed"))) << '\n';
    Family(out, "neld_station_updates_in_progress", "gauge", "Updates running now.");
    out << "neld_station_updates_in_progress " << Value(Number(At(totals, "updating"))) << '\n';
    Histogram(out, At(state, "durations"));
    Family(out, "neld_station_event_streams", "gauge", "Clients reading the events now.");
    out << "neld_station_event_streams " << streams.open << '\n';
    Family(out, "neld_station_event_streams_dropped_total", "counter", "Event streams ended because their client stopped taking them: too slow, or gone.");
    out << "neld_station_event_streams_dropped_total " << streams.dropped << '\n';
    return out.str();
}

}  // namespace cli
