#pragma once
// What the MIDI player reports to its callback when a play request ends.

// First argument of the notification: how the play request ended.
constexpr unsigned MCI_NOTIFY_SUCCESSFUL = 0x0001; // played to its end
constexpr unsigned MCI_NOTIFY_SUPERSEDED = 0x0002; // replaced by a new play request
constexpr unsigned MCI_NOTIFY_ABORTED = 0x0004;    // stopped
constexpr unsigned MCI_NOTIFY_FAILURE = 0x0008;

// Second argument of the notification: the number of the MIDI player's device.
constexpr long MIDI_DEVICE_ID = 4;
