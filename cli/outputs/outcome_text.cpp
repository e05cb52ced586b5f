/*
 * Prints a run's outcome for people: data goes to stdout, while a failed update's result, notes,
 * reasons and the hint go to stderr. PrintOutcomeText chooses a printer by what the outcome holds
 * as well as by the command, so a run that failed early prints no data and goes on to its reasons.
 * Field texts, notes and reasons pass through Printable, which replaces control characters.
 */
#include "cli/outputs/outcome_text.h"

#include "cli/outputs/image_report.h"
#include "cli/outputs/printed.h"
#include "cli/outputs/write_failure.h"
#include "cli/shared/exit_codes.h"
#include "host/console.h"
#include "update/image_shape.h"
#include "update/update_sequencer.h"

namespace cli {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
// U+0080 to U+009F are encoded as this byte followed by 0x80 to 0x9F. Others with the same lead
// byte, such as U+00A9 (C2 A9), are kept.
constexpr unsigned char kC1Lead = 0xC2;  // in UTF-8
constexpr unsigned char kFirstC1 = 0x80;
constexpr unsigned char kLastC1 = 0x9F;

// A missing key and a value that is not a string both give an empty text, which PrintList takes as
// nothing to show for the optional parts.
std::string Field(const Json& fields, const char* key)
{
    const auto it = fields.find(key);
    return it != fields.end() && it->is_string() ? Printable(it->get<std::string>()) : std::string();
}

void Lines(const std::vector<std::string>& lines, std::FILE* to)
{
    for (const std::string& line : lines) Print(to, "neld: %s\n", Printable(line).c_str());
}

void PrintList(const Json& fields, std::FILE* out)
{
    const int walked = fields.value("walked", 0);
    // Reading a missing key of a const object is undefined in the library, so the caller must have
    // checked for `interfaces`.
    const Json& interfaces = fields["interfaces"];
    Print(out, "%d HID interface%s walked, %zu listed\n", walked, walked == 1 ? "" : "s", interfaces.size());
    bool marked = false;
    for (const Json& hid : interfaces) {
        const bool target = hid.value("target", false);
        marked = marked || target;
        // These three are held in variables because the call below uses them more than once: when
        // one is empty, the separator or brackets around it are left out too.
        const std::string node = Field(hid, "node");
        const std::string port = Field(hid, "port");
        const std::string obstacle = Field(hid, "obstacle");
        // A target with node N, port 1-2 and no obstacle prints as `* PATH  N  port 1-2
        // "IDENTITY"`; an obstacle adds ` (OBSTACLE)`.
        Print(out, "%s %s%s%s%s%s  \"%s\"%s%s%s\n", target ? "*" : " ", Field(hid, "path").c_str(),
                     node.empty() ? "" : "  ", node.c_str(), port.empty() ? "" : "  port ", port.c_str(),
                     Field(hid, "identity").c_str(), obstacle.empty() ? "" : " (", obstacle.c_str(),
                     obstacle.empty() ? "" : ")");
    }
    if (marked) Print(out, "* target device\n");
}

void PrintCheck(const RunOutcome& outcome, std::FILE* out)
{
    // Needs `outcome.image` to be set, which PrintOutcomeText checks before calling. The shape is
    // worked out again from the size alone.
    Print(out, "%s\n", Printable(DescribeImage(outcome.image->name, ShapeOf(outcome.image->size))).c_str());
    if (!outcome.Failed()) Print(out, "well-formed\n");
    // The fault is what check was asked for, so it is its data, not an error.
    for (const std::string& reason : outcome.reasons) Print(out, "%s\n", Printable(reason).c_str());
}

void PrintUpdateResult(const RunOutcome& outcome, const Console& console)
{
    if (!outcome.code || *outcome.code == ERR_STOPPED) return;
    // A refused run sent nothing: its reason, printed below, says all.
    if (outcome.status == EXIT_BUSY || outcome.status == EXIT_CANNOT_RESERVE) return;
    const int code = *outcome.code;
    // Code 0 gives `neld: RESULT (code 0x00)` on stdout; code 5 gives `neld: error: RESULT (code
    // 0x05)` on stderr.
    Print(code == 0 ? console.out : console.err, "%s: %s (code 0x%02X)\n", code == 0 ? "neld" : "neld: error",
                 outcome.result.c_str(), static_cast<unsigned>(code));
}

}  // namespace

// Newlines and tabs are replaced too, so a text stays on one line; an escape byte followed by
// `[31m` becomes `?[31m`. Bytes from 0x80 up pass, apart from the pair tested below, so other
// UTF-8 text survives.
std::string Printable(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // After the last byte this is 0, which lies outside the tested range, so a lone 0xC2 at
        // the end is kept.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte < kFirstPrintable || byte == kDelete) {
            shown += '?';
        } else if (byte == kC1Lead && next >= kFirstC1 && next <= kLastC1) {
            // U+0080 to U+009F: some terminals take U+009B as an escape too.
            shown += '?';
            // Steps over the second byte, so the pair becomes one `?`.
            ++i;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

void PrintOutcomeText(const RunOutcome& outcome, const Console& console)
{
    // PrintCheck shows the reasons on stdout, and this flag keeps them from being repeated on
    // stderr below. A check that ended before it had an image still gets its reasons there.
    const bool checked = outcome.command == "check" && outcome.image;
    const char* asked = outcome.fields.contains("help") ? "help" : outcome.fields.contains("version") ? "version" : nullptr;
    if (asked != nullptr) {
        std::string help = outcome.fields[asked].get<std::string>();
        // Ends the text with a newline unless it has one or is empty.
        if (!help.empty() && help.back() != '\n') help += '\n';
        WriteBufferedNotingFailure(console.out, help.c_str());
    } else if (outcome.command == "list" && outcome.fields.contains("interfaces")) {
        PrintList(outcome.fields, console.out);
    } else if (outcome.command == "id" && outcome.device && !outcome.device->identifier.empty()) {
        Print(console.out, "%s\n", outcome.device->identifier.c_str());
    } else if (checked) {
        PrintCheck(outcome, console.out);
    } else if (outcome.command == "update") {
        PrintUpdateResult(outcome, console);
    }
    Lines(outcome.notes, console.err);
    if (!checked) Lines(outcome.reasons, console.err);
    if (outcome.Failed() && !outcome.hint.empty()) Print(console.err, "%s\n", outcome.hint.c_str());
    std::fflush(console.err);
    // A station's log behind a pipe gets each device's result as it ends, not
    // when the loop does (or never, when the station is killed).
    WriteNotingFailure(console.out, {});
}

}  // namespace cli
