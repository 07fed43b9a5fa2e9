#pragma once
// Sound players: short waves played over each other, and one piece of MIDI music.
// Without a usable audio device both stay silent: Load and Play return false, nothing fails.
#include "outside/tunebox/MciNotify.h"

#include <QString>

#include <functional>
#include <memory>

namespace tunebox {
struct WaveData;
struct MidiData;
} // namespace tunebox

// Called on the main thread with MM_MCINOTIFY's wParam and lParam.
using MciNotifyReceiver = std::function<void(unsigned wParam, long lParam)>;

// The sound library keeps a little data for every thread that used it. A thread other than
// the main one that loaded players calls this when it is done with them, before it ends.
void ReleaseSoundThreadData();

class CWave {
public:
    CWave();
    virtual ~CWave();
    CWave(const CWave&) = delete;
    CWave& operator=(const CWave&) = delete;

    // Replaces the loaded wave; false when the file cannot be read or there is no device.
    virtual bool Load(const QString& path);
    // Starts the wave once and returns at once; the same wave may sound several times over.
    virtual bool Play();

private:
    std::unique_ptr<tunebox::WaveData> m_data;
};

class CMidi {
public:
    CMidi();
    virtual ~CMidi();
    CMidi(const CMidi&) = delete;
    CMidi& operator=(const CMidi&) = delete;

    // Replaces the loaded music (stopping it first); false when it is no whole MIDI file.
    virtual bool Load(const QString& path);
    virtual void SetCallBackWnd(MciNotifyReceiver receiver);
    // Plays the music once from its start. At its end the receiver gets MCI_NOTIFY_SUCCESSFUL;
    // a play request cut short gets MCI_NOTIFY_SUPERSEDED (played again) or
    // MCI_NOTIFY_ABORTED (stopped); lParam is always MIDI_DEVICE_ID. Only one piece of music
    // sounds at a time in the process.
    virtual bool Play();
    virtual void Stop();
    bool IsPlaying() const;

private:
    std::shared_ptr<tunebox::MidiData> m_data;
};
