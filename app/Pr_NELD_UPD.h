// The window program's entry logic: create the main window and run it.
#pragma once

// The demo's title: an operator who started the demo by mistake must not take
// its "Успешно" for a flashed device. The real window keeps its own.
inline constexpr const char DEMO_CAPTION[] = "NELD_UPDATER 1.02 — ДЕМО на имитации устройства";

// Always 0: failures have been shown to the operator by then.
int RunApplication();

// The same over the simulated device, under the demo's title.
int RunDemoApplication();
