#pragma once
// The Wine prefix of the test run, which the fixture wine_prefix_setup made
// ($ORV_WINE_PREFIX; ctest gives it to the tests marked WINE), and the end
// of every Wine program in it.

#include <string>

// The run's prefix; empty when the test runs without one.
std::string TestWinePrefix();

// Ends every Wine program of the run's prefix and waits for its wineserver
// to go (wineserver -k, -w): a test leaves nothing behind, and the next
// one's programs meet a desktop of their own on their own X server.
void EndWinePrograms();
