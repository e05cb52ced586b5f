// The simulated world a script plays: NELD devices plugged into and taken
// off ports at the script's times, each plug with its faults. Every process
// of a run computes the same devices from the same script and the run's
// marks, so a station, its workers and a second neld see one world: a
// reservation is held across processes, a vanished device is gone for all.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device_watch.h"
#include "sim/world/hid_world.h"
#include "sim/world/run_marks.h"
#include "sim/world/world_script.h"

namespace sim {

inline constexpr const char* SIMULATE_SCRIPT_VARIABLE = "NELD_SIMULATE_SCRIPT";

// One plug of a port that is in now.
struct PluggedDevice {
    std::string port;
    unsigned plug = 0;  // this port's plugs counted from 1
    std::string path;
    Identifier identifier{};
};

class ScriptedWorld : public HidWorld, public platform::DeviceWatch {
public:
    // In virtual time, with the marks in memory (tests); `realTime` and
    // folder marks for programs.
    ScriptedWorld(WorldScript script, std::unique_ptr<RunMarks> marks, bool realTime);

    // Milliseconds since the run started.
    std::uint64_t RunMs() const;
    std::vector<PluggedDevice> Plugged() const;
    // When the set of plugged devices may next change by the script alone
    // (not by a device vanishing or being finished with); nothing when never.
    std::optional<std::uint64_t> NextScriptedChangeMs() const;
    const WorldScript& Script() const { return script_; }
    // Until the script's next event, or `longest`; in virtual time the clock moves on.
    bool WaitForChange(std::chrono::milliseconds longest) override;
    // What this process's model of a plug received, for tests.
    std::shared_ptr<NeldDevice> DeviceOf(const std::string& port, unsigned plug);

    HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND parent, DWORD flags) override;
    HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, void* security, DWORD creation,
                       DWORD flags, HANDLE templateFile) override;
    BOOLEAN HidD_GetFeature(HANDLE device, PVOID report, ULONG length) override;
    BOOLEAN HidD_SetFeature(HANDLE device, PVOID report, ULONG length) override;
    HANDLE ReserveDevice(LPCSTR path, DWORD* holder) override;
    BOOL ReleaseDevice(HANDLE reservation) override;
    std::string PortOfDevicePath(LPCSTR path) override;

private:
    struct PlugModel {
        std::shared_ptr<NeldDevice> device;
        PlugFaults faults;
        unsigned step = 0;     // of the update running on it, from its start command
        unsigned attempt = 0;  // this plug's updates, counted across the run
        bool hung = false;
    };
    struct Reservation {
        std::unique_ptr<PortLock> lock;
        std::string port;
        unsigned plug = 0;
    };

    void Sync();
    const PluggedDevice* PluggedAt(const std::string& path);
    PlugModel& ModelOf(const PluggedDevice& plugged);
    // Blocks while the plug stays in, as a call into a device that stopped answering does.
    void Hang(const PluggedDevice& plugged);
    std::string Mark(const char* what, const std::string& port, unsigned plug) const;

    WorldScript script_;
    std::unique_ptr<RunMarks> marks_;
    std::uint64_t epochMs_ = 0;
    std::vector<HidInterface> others_;
    std::vector<PluggedDevice> plugged_;
    std::map<std::pair<std::string, unsigned>, PlugModel> models_;
    platform::stand_in::HandleTable<Reservation> held_;
};

// The world `neld --simulate` runs in when NELD_SIMULATE_SCRIPT names a
// script, or `builtIn` is given (the station's demonstration): the script is
// copied into the run's folder, and the variables are set so the run's
// children play the same copy. Nothing and `problem` set when it cannot be.
struct ScriptedWorldSetup {
    std::unique_ptr<RunFolder> folder;
    std::unique_ptr<ScriptedWorld> world;
    std::string problem;
};
ScriptedWorldSetup MakeScriptedWorld(const char* builtIn);

}  // namespace sim
