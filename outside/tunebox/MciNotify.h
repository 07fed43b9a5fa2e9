#pragma once
// The end-of-music notification the MIDI player sends to its callback window.
#include "platform/Messages.h" // MM_MCINOTIFY

// wParam of MM_MCINOTIFY: how the play request ended.
constexpr unsigned MCI_NOTIFY_SUCCESSFUL = 0x0001; // played to its end
constexpr unsigned MCI_NOTIFY_SUPERSEDED = 0x0002; // replaced by a new play request
constexpr unsigned MCI_NOTIFY_ABORTED = 0x0004;    // stopped
constexpr unsigned MCI_NOTIFY_FAILURE = 0x0008;

// lParam of MM_MCINOTIFY: the number of the MIDI player's device.
constexpr long MIDI_DEVICE_ID = 4;
