// `neld` run in this process over the simulated world: each run gets a fresh
// console, images are written to a folder of the test's own, and the
// history goes to a file in it.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "captured_console.h"
#include "cli/neld_app.h"
#include "temp_dir.h"
#include "update_fixture.h"

namespace test {

class NeldTest : public UpdateTest {
protected:
    // Runs neld with `args`; the console holds only this run's output.
    int Neld(std::vector<std::string> args)
    {
        console = std::make_unique<CapturedConsole>();
        args.insert(args.begin(), "neld");
        std::vector<const char*> argv;
        for (const std::string& arg : args) argv.push_back(arg.c_str());
        return cli::RunNeld(static_cast<int>(argv.size()), argv.data(), console->Get());
    }

    std::string Out() const { return console->Out(); }
    std::string Err() const { return console->Err(); }

    // Every line of stdout as a JSON document; a line that is not one fails the test.
    std::vector<nlohmann::json> OutDocuments() const
    {
        std::vector<nlohmann::json> documents;
        std::istringstream lines(Out());
        for (std::string line; std::getline(lines, line);) {
            const nlohmann::json document = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(document.is_discarded()) << "not JSON: " << line;
            documents.push_back(document);
        }
        return documents;
    }

    std::string Image(const std::string& name, std::size_t records)
    {
        return dir.Write(name, sample::MakeImage(records)).string();
    }

    std::vector<nlohmann::json> HistoryLines() const
    {
        std::vector<nlohmann::json> lines;
        std::ifstream in(history);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    TempDir dir{"neld_station"};
    std::string history = (dir.Path() / "history.jsonl").string();
    std::unique_ptr<CapturedConsole> console = std::make_unique<CapturedConsole>();
};

// Sets an environment variable for the life of a scope, and puts back what
// it was (or its absence) after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        if (const char* previous = std::getenv(name)) previous_ = previous;
        Set(value.c_str());
    }
    ~ScopedEnvironment() { Set(previous_ ? previous_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Set(const char* value)
    {
#if defined(_WIN32)
        _putenv_s(name_, value ? value : "");
#else
        if (value) setenv(name_, value, 1);
        else unsetenv(name_);
#endif
    }

    const char* name_;
    std::optional<std::string> previous_;
};

// The identifier `neld id` prints for a device's identifier bytes.
inline std::string HexOf(const sim::Identifier& id)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const std::uint8_t byte : id) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

}  // namespace test
