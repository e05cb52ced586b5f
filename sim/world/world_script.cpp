/*
 * Reads the text of a world script into events in time order. ParseWorldScript splits it into
 * lines, ParseLine checks the time, event and port of one line, and PlugOptions reads the faults
 * that follow. Problems travel up as text, with an empty string for success, and the first one
 * ends the reading. The small helpers above them return nothing for a word that does not fit
 * exactly.
 */
#include "sim/world/world_script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sim {

// Each port's second plug comes 12 seconds after its first. Port 1-3 refuses block commands from
// step 40 on its first plug only, as the faults belong to the plug and not the port.
const char* const BUILT_IN_STATION_SCRIPT =
    "# four ports: boards go in, are flashed, and come out a second after\n"
    "0.0 plug 1-1 unplug-after-done 1\n"
    "0.5 plug 1-2 unplug-after-done 1\n"
    "1.0 plug 1-3 fail-at 40 4 unplug-after-done 1\n"
    "1.5 plug 1-4 unplug-after-done 1\n"
    "12 plug 1-1 unplug-after-done 1\n"
    "12.5 plug 1-2 unplug-after-done 1\n"
    "13 plug 1-3 unplug-after-done 1\n"
    "13.5 plug 1-4 unplug-after-done 1\n";

namespace {

constexpr int kHex = 16;
constexpr int kDecimal = 10;
constexpr double kMsPerSecond = 1000.0;
constexpr std::size_t kIdentifierDigits = 24;
// The values CodeOf in scripted_world.cpp gives the update commands; the two must stay in step or
// a fault would never match.
constexpr std::uint8_t kFailCodes[] = {1, 2, 4, 8};

// Empty text is refused, which is how the callers catch a missing word.
bool AllOf(const std::string& text, const char* allowed)
{
    return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

// Digits, with a fraction where given: no sign, exponent or blanks.
std::optional<std::uint64_t> Milliseconds(const std::string& text)
{
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string("0") : text.substr(dot + 1);
    // Both parts need a digit: 5. and .5 are refused, and so is 1.2.3, whose fraction still holds
    // a dot.
    if (!AllOf(whole, "0123456789") || !AllOf(fraction, "0123456789")) return std::nullopt;
    const double seconds = std::strtod(text.c_str(), nullptr);
    // Bounding the seconds first keeps the rounding below within range, however many digits were
    // given.
    if (!(seconds <= SCRIPT_LATEST_SECONDS)) return std::nullopt;
    // Rounds to the nearest millisecond: 0.5 gives 500 and 0.0006 gives 1.
    return static_cast<std::uint64_t>(std::llround(seconds * kMsPerSecond));
}

std::optional<unsigned> Step(const std::string& text)
{
    // Six digits are enough for the largest step and keep strtoul from overflowing. Leading zeros
    // count, so 0000001 is refused.
    if (!AllOf(text, "0123456789") || text.size() > 6) return std::nullopt;
    const unsigned long step = std::strtoul(text.c_str(), nullptr, kDecimal);
    if (step < 1 || step > SCRIPT_LARGEST_STEP) return std::nullopt;
    return static_cast<unsigned>(step);
}

std::optional<Identifier> IdentifierOf(const std::string& text)
{
    if (text.size() != kIdentifierDigits || !AllOf(text, "0123456789abcdefABCDEF")) return std::nullopt;
    Identifier identifier{};
    for (std::size_t i = 0; i < identifier.size(); ++i)
        identifier[i] = static_cast<std::uint8_t>(std::strtoul(text.substr(2 * i, 2).c_str(), nullptr, kHex));
    return identifier;
}

// The port becomes part of mark names and device paths, so slashes and the & that separates path
// parts are not allowed.
bool IsPort(const std::string& text)
{
    return text.size() <= SCRIPT_LONGEST_PORT &&
           AllOf(text, "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-_");
}

// The options of a plug from words[at] on; empty when all were taken.
std::string PlugOptions(const std::vector<std::string>& words, std::size_t at, ScriptEvent& event)
{
    PlugFaults& faults = event.faults;
    // A word past the end reads as empty, so a plug line ending in hang-at gets the usual message
    // about a bad value.
    const auto value = [&](std::size_t i) { return i < words.size() ? words[i] : std::string(); };
    while (at < words.size()) {
        const std::string& option = words[at];
        if (option == "id") {
            event.identifier = IdentifierOf(value(at + 1));
            if (!event.identifier) return "id takes 24 hex digits, not '" + value(at + 1) + "'";
            at += 2;
        } else if (option == "hang-at" || option == "vanish-at") {
            const std::optional<unsigned> step = Step(value(at + 1));
            if (!step) return option + " takes a step from 1 to " + std::to_string(SCRIPT_LARGEST_STEP) + ", not '" + value(at + 1) + "'";
            (option == "hang-at" ? faults.hangAt : faults.vanishAt) = step;
            at += 2;
        } else if (option == "fail-at") {
            faults.failAt = Step(value(at + 1));
            if (!faults.failAt) return "fail-at takes a step from 1 to " + std::to_string(SCRIPT_LARGEST_STEP) + ", not '" + value(at + 1) + "'";
            const std::string code = value(at + 2);
            // Compared as text, so 04 is not taken for 4.
            const auto known = std::find_if(std::begin(kFailCodes), std::end(kFailCodes),
                                            [&code](std::uint8_t c) { return code == std::to_string(c); });
            if (known == std::end(kFailCodes)) return "fail-at takes an update code of 1, 2, 4 or 8, not '" + code + "'";
            faults.failCode = *known;
            at += 3;
            // Taken only straight after the code; anywhere else the word is an unknown option.
            if (value(at) == "once") {
                faults.failOnce = true;
                ++at;
            }
        } else if (option == "unplug-after-done") {
            faults.unplugAfterDoneMs = Milliseconds(value(at + 1));
            if (!faults.unplugAfterDoneMs) return "unplug-after-done takes a number of seconds, not '" + value(at + 1) + "'";
            at += 2;
        } else {
            return "unknown plug option '" + option + "'";
        }
    }
    return {};
}

std::string ParseLine(const std::string& line, WorldScript& script)
{
    // A # starts a comment anywhere in the line; without one, find gives npos and substr takes the
    // whole line.
    std::istringstream words(line.substr(0, line.find('#')));
    std::vector<std::string> word;
    for (std::string w; words >> w;) word.push_back(w);
    // Blank and comment lines add no event and are no problem.
    if (word.empty()) return {};
    ScriptEvent event;
    const std::optional<std::uint64_t> at = Milliseconds(word[0]);
    if (!at) return "a line starts with the seconds since the run started, not '" + word[0] + "'";
    event.atMs = *at;
    if (word.size() < 3) return "a line is SECONDS plug PORT ... or SECONDS unplug PORT";
    if (!IsPort(word[2])) return "a port is letters, digits, '.', '-' and '_' (at most 32), not '" + word[2] + "'";
    event.port = word[2];
    if (word[1] == "unplug") {
        event.kind = ScriptEvent::Kind::Unplug;
        if (word.size() > 3) return "unplug takes only a port";
    } else if (word[1] == "plug") {
        if (std::string problem = PlugOptions(word, 3, event); !problem.empty()) return problem;
    } else {
        return "unknown event '" + word[1] + "' (plug or unplug)";
    }
    // Reached only when the whole line was accepted, so a refused line leaves no event behind.
    script.events.push_back(event);
    return {};
}

}  // namespace

ScriptParse ParseWorldScript(const std::string& text)
{
    ScriptParse parse;
    std::istringstream lines(text);
    unsigned number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        // getline leaves the carriage return of a Windows line ending in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        parse.problem = ParseLine(line, parse.script);
        if (!parse.problem.empty()) {
            parse.line = number;
            // The lines read before the bad one are dropped, so no caller can play half a script.
            parse.script.events.clear();
            return parse;
        }
    }
    // ScriptedWorld stops at the first event still to come and so needs this order. Stability
    // matters for equal times: unplug then plug at 6 leaves the port with a new board, while plug
    // then unplug leaves it empty.
    std::stable_sort(parse.script.events.begin(), parse.script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.atMs < b.atMs; });
    return parse;
}

}  // namespace sim
