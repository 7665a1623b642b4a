// Whether the desktop's session bus answers, asked at the start without waiting on it: a bus
// that accepts connections and never answers would otherwise hold Qt's first window back for
// good (its accessibility bridge connects when a window is first shown).
#pragma once

// A question sent to the bus; fd is -1 when none is out (no bus named, or one that is not a
// Unix socket, which is left to Qt).
struct SessionBusProbe {
    int fd = -1;
    long long startMs = 0;
};

// Connects to the bus that DBUS_SESSION_BUS_ADDRESS names and starts its handshake; returns at
// once.
SessionBusProbe StartSessionBusProbe();

// Before Qt first touches the bus: when no answer has come within budgetMs of the start, the bus
// is hidden from this process (and its children), so that Qt goes on without one. True when the
// bus was kept.
bool SettleSessionBus(SessionBusProbe* probe, int budgetMs);
