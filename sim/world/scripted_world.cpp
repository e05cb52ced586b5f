/*
 * Plays a script of plugs and unplugs as simulated HID devices. Plugged works out from the script,
 * the run time and the shared marks which plugs are in now, and Sync turns that into the base
 * class's interface list. The entry points that look a device up call Sync first, so a change
 * shows at the next call. The state of a plug is kept in models_ by port and plug number, while
 * marks carry what other processes must see. HidD_SetFeature counts update commands and brings on
 * the faults; ReserveDevice and ReleaseDevice bracket an update with the port's lock and done
 * mark.
 */
#include "sim/world/scripted_world.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/steady_milliseconds.h"
#include "sim/device/firmware_commands.h"
#include "sim/world/demo_world.h"

namespace sim {
namespace {

using firmware::kBlock;
using firmware::kGroupEnd;
using firmware::kHeader;
using firmware::kStart;

constexpr std::size_t kCommandLow = 4;  // report ID, then sequence bytes 1-2, then the command
constexpr std::size_t kCommandHigh = 5;
// How often a hung call checks whether its plug is out; each check is a full Sync, which may read
// mark files.
constexpr auto kHungLook = std::chrono::milliseconds(20);
constexpr std::uint32_t kFnvOffset = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

// The result is compared with a script's failCode. Zero means the command is no step of an update,
// so HidD_SetFeature neither counts it nor fails it.
std::uint8_t CodeOf(std::uint16_t command)
{
    switch (command) {
    case kStart: return 1;
    case kHeader: return 2;
    case kBlock: return 4;
    case kGroupEnd: return 8;
    default: return 0;
    }
}

// A board of its own for every plug: "NELD", the port's hash, the plug's number.
Identifier DefaultIdentifier(const std::string& port, unsigned plug)
{
    std::uint32_t hash = kFnvOffset;
    // 32-bit FNV-1a: xor first, then multiply, with unsigned wrap-around intended. The cast keeps
    // the hash the same whether char is signed or not.
    for (const char c : port) hash = (hash ^ static_cast<std::uint8_t>(c)) * kFnvPrime;
    Identifier id = {0x4E, 0x45, 0x4C, 0x44};
    for (int i = 0; i < 4; ++i) id[4 + i] = static_cast<std::uint8_t>(hash >> (8 * i));
    // High byte first, so plug 258 gives 1, 2. Bytes 8 and 9 stay zero.
    id[10] = static_cast<std::uint8_t>(plug >> 8);
    id[11] = static_cast<std::uint8_t>(plug);
    return id;
}

// The demo world is built only to copy out its interfaces that have no device model behind them;
// it is gone when this returns.
std::vector<HidInterface> OtherInterfaces()
{
    HidWorld demo;
    AddDemoInterfaces(demo);
    std::vector<HidInterface> others;
    for (const HidInterface& hid : demo.interfaces)
        if (hid.device == nullptr) others.push_back(hid);
    return others;
}

}  // namespace

ScriptedWorld::ScriptedWorld(WorldScript script, std::unique_ptr<RunMarks> marks, bool realTime)
    : script_(std::move(script)), marks_(std::move(marks)), others_(OtherInterfaces())
{
    clock.realTime = realTime;
    if (realTime) {
        clock.recording = false;
        journal.recording = false;
        // Processes sharing the marks take the same start time, so they agree on which events have
        // passed. It must be set before Sync below, which reads RunMs.
        epochMs_ = marks_->SetFirst("start", platform::SteadyMilliseconds());
    }
    Sync();
}

std::uint64_t ScriptedWorld::RunMs() const
{
    if (!clock.realTime) return clock.NowMs();
    const std::uint64_t now = platform::SteadyMilliseconds();
    // The subtraction is unsigned: a clock reading before the start would otherwise wrap to a huge
    // run time and play the whole script at once.
    return now > epochMs_ ? now - epochMs_ : 0;
}

std::string ScriptedWorld::Mark(const char* what, const std::string& port, unsigned plug) const
{
    return std::string(what) + "-" + port + "-" + std::to_string(plug);
}

// Replays the script from its beginning on each call, then drops the plugs that a vanished or done
// mark has taken off. Nothing is remembered between calls, so the result depends on script, time
// and marks alone.
std::vector<PluggedDevice> ScriptedWorld::Plugged() const
{
    const std::uint64_t now = RunMs();
    struct Current {
        std::string port;
        unsigned plugs = 0;
        const ScriptEvent* plug = nullptr;  // null: out
    };
    std::vector<Current> ports;
    for (const ScriptEvent& event : script_.events) {
        // Relies on the events being in time order. An event due exactly now has already happened.
        if (event.atMs > now) break;
        auto it = std::find_if(ports.begin(), ports.end(), [&](const Current& c) { return c.port == event.port; });
        if (it == ports.end()) it = ports.insert(ports.end(), Current{event.port});
        if (event.kind == ScriptEvent::Kind::Unplug) {
            it->plug = nullptr;
            continue;
        }
        // The count goes on after an unplug, so a port's second board is plug 2 and shares no
        // marks or model with the first. A plug without an unplug before it replaces the board
        // that was in.
        ++it->plugs;
        it->plug = &event;
    }
    std::vector<PluggedDevice> plugged;
    for (const Current& current : ports) {
        // Marks are looked for only where the plug's faults can leave them: each look may read a file.
        if (current.plug == nullptr) continue;
        const PlugFaults& faults = current.plug->faults;
        if (faults.vanishAt && marks_->Get(Mark("vanished", current.port, current.plugs))) continue;
        if (faults.unplugAfterDoneMs) {
            const std::optional<std::uint64_t> done = marks_->Get(Mark("done", current.port, current.plugs));
            // With a done mark at 5000 and a delay of 1000 the board is out from 6000 on. Without
            // the mark it stays in.
            if (done && now >= *done + *faults.unplugAfterDoneMs) continue;
        }
        PluggedDevice device;
        device.port = current.port;
        device.plug = current.plugs;
        // The plug number is part of the path, so a board plugged in again has a new path and an
        // old one no longer matches.
        device.path = NeldPath("7&5c1e0a&" + std::to_string(current.plugs) + "&" + current.port);
        device.identifier = current.plug->identifier.value_or(DefaultIdentifier(current.port, current.plugs));
        plugged.push_back(device);
    }
    return plugged;
}

std::optional<std::uint64_t> ScriptedWorld::NextScriptedChangeMs() const
{
    const std::uint64_t now = RunMs();
    for (const ScriptEvent& event : script_.events)
        if (event.atMs > now) return event.atMs;
    return std::nullopt;
}

// Returns true when the wait ended at a scripted event. At 300 with the next event at 500, a
// longest of 1000 waits 200 and returns true; a longest of 100 waits 100 and returns false. False
// does not rule out a board having gone through a mark. A negative longest would become a huge
// wait.
bool ScriptedWorld::WaitForChange(std::chrono::milliseconds longest)
{
    std::uint64_t wait = static_cast<std::uint64_t>(longest.count());
    const std::optional<std::uint64_t> next = NextScriptedChangeMs();
    const std::uint64_t now = RunMs();
    // Real time may have passed the event since it was looked up; the wait is then zero rather
    // than a wrapped difference.
    const std::uint64_t until = next && *next > now ? *next - now : 0;
    const bool scripted = next && until <= wait;
    if (scripted) wait = until;
    if (clock.realTime) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    else clock.Sleep(static_cast<DWORD>(wait));
    return scripted;
}

// Rebuilds plugged_ and interfaces from scratch, so pointers and references into either are stale
// after this call. Models live in a map and keep their address.
void ScriptedWorld::Sync()
{
    plugged_ = Plugged();
    interfaces = others_;
    for (const PluggedDevice& plugged : plugged_) {
        // The interface list holds the neld devices between the others, as a hub's would.
        HidInterface hid;
        hid.path = plugged.path;
        NameAsNeld(hid);
        hid.device = ModelOf(plugged).device;
        hid.port = plugged.port;
        // Inserting before the last entry needs others_ to hold at least one interface.
        interfaces.insert(interfaces.end() - 1, hid);
    }
}

const PluggedDevice* ScriptedWorld::PluggedAt(const std::string& path)
{
    for (const PluggedDevice& plugged : plugged_)
        if (plugged.path == path) return &plugged;
    return nullptr;
}

// Makes the model on first use and returns the same one afterwards, so the device keeps its state
// across every Sync.
ScriptedWorld::PlugModel& ScriptedWorld::ModelOf(const PluggedDevice& plugged)
{
    PlugModel& model = models_[{plugged.port, plugged.plug}];
    if (model.device != nullptr) return model;
    model.device = std::make_shared<NeldDevice>(plugged.identifier);
    unsigned plugs = 0;
    // Counts plug events as Plugged does, so plug 2 of a port takes its faults from that port's
    // second plug event.
    for (const ScriptEvent& event : script_.events)
        if (event.kind == ScriptEvent::Kind::Plug && event.port == plugged.port && ++plugs == plugged.plug)
            model.faults = event.faults;
    return model;
}

// Only looks: null when this process has never had that plug in its list.
std::shared_ptr<NeldDevice> ScriptedWorld::DeviceOf(const std::string& port, unsigned plug)
{
    const auto found = models_.find({port, plug});
    return found == models_.end() ? nullptr : found->second.device;
}

void ScriptedWorld::Hang(const PluggedDevice& plugged)
{
    // In virtual time nothing can wait: the call fails at once instead.
    const std::string path = plugged.path;
    while (clock.realTime) {
        std::this_thread::sleep_for(kHungLook);
        Sync();
        if (PluggedAt(path) == nullptr) break;
    }
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
}

HDEVINFO ScriptedWorld::SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND parent, DWORD flags)
{
    Sync();
    return HidWorld::SetupDiGetClassDevsA(classGuid, enumerator, parent, flags);
}

HANDLE ScriptedWorld::CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD creation,
                                  DWORD flags, HANDLE templateFile)
{
    Sync();
    return HidWorld::CreateFileA(fileName, access, shareMode, security, creation, flags, templateFile);
}

BOOLEAN ScriptedWorld::HidD_GetFeature(HANDLE device, PVOID report, ULONG length)
{
    Sync();
    const HidInterface* hid = Interface(device);
    const PluggedDevice* plugged = hid != nullptr ? PluggedAt(hid->path) : nullptr;
    if (plugged != nullptr && ModelOf(*plugged).hung) {
        Hang(*plugged);
        journal.Record(Call::GetFeature, {}, false);
        return 0;
    }
    return HidWorld::HidD_GetFeature(device, report, length);
}

BOOLEAN ScriptedWorld::HidD_SetFeature(HANDLE device, PVOID report, ULONG length)
{
    Sync();
    const HidInterface* hid = Interface(device);
    const PluggedDevice* plugged = hid != nullptr ? PluggedAt(hid->path) : nullptr;
    // Both command bytes must be inside the report before they are read, so it takes at least six
    // bytes.
    if (plugged == nullptr || length <= kCommandHigh) return HidWorld::HidD_SetFeature(device, report, length);
    PlugModel& model = ModelOf(*plugged);
    const auto* bytes = static_cast<const std::uint8_t*>(report);
    // Low byte first: 0x34 then 0x12 is command 0x1234.
    const std::uint16_t command = static_cast<std::uint16_t>(bytes[kCommandLow] | bytes[kCommandHigh] << 8);
    const PlugFaults& faults = model.faults;
    if (CodeOf(command) != 0) {
        if (command == kStart) {
            model.step = 0;
            model.attempt = 1;
            // The first number whose mark is not yet taken becomes this attempt, so updates by
            // other processes count too. On port 1-3, plug 1, the first update makes
            // attempt-1-3-1-1 and the next one finds it and makes attempt-1-3-1-2.
            while (!marks_->CreateFirst(Mark("attempt", plugged->port, plugged->plug) + "-" + std::to_string(model.attempt)))
                ++model.attempt;
        }
        ++model.step;
        // The mark is set before Sync so that Plugged leaves the board out. The base call then
        // runs with the interface already off the list, and plugged must not be used any more.
        if (faults.vanishAt && model.step >= *faults.vanishAt) {
            marks_->Set(Mark("vanished", plugged->port, plugged->plug), RunMs());
            Sync();
            return HidWorld::HidD_SetFeature(device, report, length);
        }
        if (faults.hangAt && model.step >= *faults.hangAt) model.hung = true;
        // Step and code must both fit: fail-at 40 4 lets step 40 pass if it is a header and
        // refuses block commands from there on. With once, a second attempt gets through.
        const bool failing = faults.failAt && model.step >= *faults.failAt && CodeOf(command) == faults.failCode &&
                             !(faults.failOnce && model.attempt > 1);
        if (failing && !model.hung) {
            journal.Record(Call::SetFeature, {}, false);
            SetLastError(ERROR_GEN_FAILURE);
            return 0;
        }
    }
    // Outside the step count, so a hung device also holds up commands that are not part of an
    // update.
    if (model.hung) {
        Hang(*plugged);
        journal.Record(Call::SetFeature, {}, false);
        return 0;
    }
    return HidWorld::HidD_SetFeature(device, report, length);
}

HANDLE ScriptedWorld::ReserveDevice(LPCSTR path, DWORD* holder)
{
    Sync();
    const PluggedDevice* plugged = path != nullptr ? PluggedAt(path) : nullptr;
    if (plugged == nullptr) return HidWorld::ReserveDevice(path, holder);
    DWORD by = 0;
    // The lock is on the port, not the plug. The holder it reports is passed on before the outcome
    // is checked, so a refused caller learns who has it.
    std::unique_ptr<PortLock> lock = marks_->Lock(plugged->port, by);
    if (holder != nullptr) *holder = by;
    if (lock == nullptr) {
        SetLastError(ERROR_BUSY);
        return INVALID_HANDLE_VALUE;
    }
    // Another update on the board: the operator waits for that one.
    marks_->Remove(Mark("done", plugged->port, plugged->plug));
    auto reservation = std::make_unique<Reservation>();
    reservation->lock = std::move(lock);
    reservation->port = plugged->port;
    reservation->plug = plugged->plug;
    return held_.Add(std::move(reservation));
}

BOOL ScriptedWorld::ReleaseDevice(HANDLE reservation)
{
    // Handles not found here were given out by the base class and go back to it.
    const Reservation* held = held_.Find(reservation);
    if (held == nullptr) return HidWorld::ReleaseDevice(reservation);
    const auto model = models_.find({held->port, held->plug});
    // Only a start command seen by this process raises attempt, so a plug that was merely reserved
    // gets no done mark and stays in.
    if (model != models_.end() && model->second.attempt > 0)
        marks_->Set(Mark("done", held->port, held->plug), RunMs());
    return held_.Remove(reservation);
}

std::string ScriptedWorld::PortOfDevicePath(LPCSTR path)
{
    Sync();
    const PluggedDevice* plugged = path != nullptr ? PluggedAt(path) : nullptr;
    return plugged != nullptr ? plugged->port : std::string();
}

// A script named by the variable wins over builtIn, and an empty variable counts as unset. With
// neither, world and problem are both empty, which is not an error.
ScriptedWorldSetup MakeScriptedWorld(const char* builtIn)
{
    ScriptedWorldSetup setup;
    const char* named = std::getenv(SIMULATE_SCRIPT_VARIABLE);
    const bool hasName = named != nullptr && named[0] != '\0';
    if (!hasName && builtIn == nullptr) return setup;
    std::string text = builtIn != nullptr ? builtIn : "";
    if (hasName) {
        std::optional<std::string> read = ReadWhole(named);
        if (!read) {
            setup.problem = std::string(SIMULATE_SCRIPT_VARIABLE) + " names '" + named + "', which cannot be read";
            return setup;
        }
        text = std::move(*read);
    }
    setup.folder = std::make_unique<RunFolder>();
    if (!setup.folder->Usable()) {
        setup.problem = "cannot make a folder for the simulated run";
        return setup;
    }
    // Every process of the run plays the first one's copy.
    const std::filesystem::path copy = setup.folder->Path() / "script";
    text = WriteFirst(copy, text);
    // Child processes inherit the variable and so read the copy, even when the script was built
    // in.
    SetEnvironment(SIMULATE_SCRIPT_VARIABLE, copy.string());
    ScriptParse parse = ParseWorldScript(text);
    if (!parse.problem.empty()) {
        setup.problem = std::string(SIMULATE_SCRIPT_VARIABLE) + ", line " + std::to_string(parse.line) + ": " + parse.problem;
        return setup;
    }
    setup.world = std::make_unique<ScriptedWorld>(std::move(parse.script),
                                                  std::make_unique<FolderMarks>(setup.folder->Path()), true);
    return setup;
}

}  // namespace sim
