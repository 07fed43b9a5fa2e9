#include "outside/tunebox/Tunebox.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <dlfcn.h>

namespace tunebox {

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Where the audio thread hands the end of the music to the main thread.
std::atomic<QObject*> g_dispatcher{nullptr};

// Counts play requests; an end reported for an older request is stale and dropped.
std::atomic<std::uint64_t> g_generation{0};

// Set while the main thread halts the music itself, which runs the finished hook
// synchronously; such a halt is not an end of the music.
thread_local bool t_halting = false;

void deliverEnd(std::uint64_t generation);

extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The sound library writes a dozen lines to stderr on a machine without a sound device; the
// players then simply stay silent, which needs no words.
void quietenAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(quietAlsaError);
    // Stays loaded: the sound library shares this copy and the handler.
}

void SDLCALL musicFinished() {
    if (t_halting)
        return;
    QObject* dispatcher = g_dispatcher.load();
    if (!dispatcher)
        return;
    const std::uint64_t generation = g_generation.load();
    QMetaObject::invokeMethod(
        dispatcher, [generation] { deliverEnd(generation); }, Qt::QueuedConnection);
}

} // namespace

// The opened audio output, shared by every player. Opening is tried once per process: when
// it fails, the players stay silent for the rest of the run.
class Device {
public:
    static std::shared_ptr<Device> Acquire() {
        static std::weak_ptr<Device> current;
        static bool failed = false;
        if (std::shared_ptr<Device> device = current.lock())
            return device;
        if (failed)
            return nullptr;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        quietenAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failed = true;
            return nullptr;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            failed = true;
            return nullptr;
        }
        Mix_Init(MIX_INIT_MID);
        if (qEnvironmentVariableIsEmpty("SDL_SOUNDFONTS") && QFile::exists(kSoundFont))
            Mix_SetSoundFonts(kSoundFont);
        Mix_AllocateChannels(16);
        std::shared_ptr<Device> device(new Device);
        current = device;
        return device;
    }

    ~Device() {
        Mix_HookMusicFinished(nullptr);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_dispatcher.store(nullptr);
        delete m_dispatcher;
    }

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

private:
    Device() : m_dispatcher(new QObject) {
        // The device may be opened off the main thread (so that opening it never holds up
        // the windows); the end of the music is still the main thread's to hear.
        if (QCoreApplication* app = QCoreApplication::instance())
            m_dispatcher->moveToThread(app->thread());
        g_dispatcher.store(m_dispatcher);
        Mix_HookMusicFinished(&musicFinished);
    }

    QObject* m_dispatcher; // lives on the main thread
};

} // namespace tunebox

void ReleaseSoundThreadData() {
    SDL_TLSCleanup();
}

// ---- CWave ----

namespace tunebox {

struct WaveData {
    std::shared_ptr<Device> device;
    Mix_Chunk* chunk = nullptr;

    ~WaveData() { freeChunk(); }
    void freeChunk() {
        if (chunk)
            Mix_FreeChunk(chunk); // also silences the channels still playing it
        chunk = nullptr;
    }
};

} // namespace tunebox

CWave::CWave() : m_data(std::make_unique<tunebox::WaveData>()) {}
CWave::~CWave() = default;

bool CWave::Load(const QString& path) {
    m_data->freeChunk();
    if (!m_data->device)
        m_data->device = tunebox::Device::Acquire();
    if (!m_data->device || path.isEmpty())
        return false;
    m_data->chunk = Mix_LoadWAV(path.toUtf8().constData());
    return m_data->chunk != nullptr;
}

bool CWave::Play() {
    if (!m_data->chunk)
        return false;
    return Mix_PlayChannel(-1, m_data->chunk, 0) >= 0;
}

// ---- CMidi ----

namespace tunebox {

struct MidiData {
    std::shared_ptr<Device> device;
    QString path; // checked, waiting to be opened by the first play
    Mix_Music* music = nullptr;
    MciNotifyReceiver receiver;
};

namespace {

std::uint32_t bigEndian(const QByteArray& b, qsizetype at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// A standard MIDI file whose header and every announced track are whole. The mixer accepts
// nearly anything and then ends at once, and an end at once would start the music loop
// spinning; such a file is refused instead, as a broken file should be.
bool isWholeMidiFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = file.readAll();
    if (b.size() < 14 || !b.startsWith("MThd"))
        return false;
    const std::uint32_t headerLength = bigEndian(b, 4, 4);
    const std::uint32_t tracks = bigEndian(b, 10, 2);
    if (headerLength < 6 || tracks == 0 || bigEndian(b, 12, 2) == 0)
        return false;
    qsizetype at = 8 + qsizetype(headerLength);
    std::uint32_t found = 0;
    while (found < tracks && at + 8 <= b.size()) {
        const qsizetype length = qsizetype(bigEndian(b, at + 4, 4));
        if (length > b.size() - at - 8)
            return false;
        if (b.mid(at, 4) == "MTrk")
            ++found;
        at += 8 + length;
    }
    return found == tracks;
}

// The player whose music is sounding; main thread only.
std::weak_ptr<MidiData> g_owner;

bool isOwner(const MidiData* data) {
    return data && g_owner.lock().get() == data;
}

void haltMusic() {
    t_halting = true;
    Mix_HaltMusic();
    t_halting = false;
}

void deliverEnd(std::uint64_t generation) {
    std::shared_ptr<MidiData> owner = g_owner.lock();
    if (generation != g_generation.load() || !owner)
        return;
    g_owner.reset();
    MciNotifyReceiver receiver = owner->receiver;
    if (receiver)
        receiver(MCI_NOTIFY_SUCCESSFUL, MIDI_DEVICE_ID);
}

// Ends the sounding request without a natural end; its player hears code later.
void cutShort(unsigned code) {
    std::shared_ptr<MidiData> owner = g_owner.lock();
    if (!owner)
        return;
    g_owner.reset();
    ++g_generation;
    haltMusic();
    QObject* dispatcher = g_dispatcher.load();
    if (!dispatcher)
        return;
    std::weak_ptr<MidiData> weak = owner;
    QMetaObject::invokeMethod(
        dispatcher,
        [weak, code] {
            std::shared_ptr<MidiData> alive = weak.lock();
            if (alive && alive->receiver)
                alive->receiver(code, MIDI_DEVICE_ID);
        },
        Qt::QueuedConnection);
}

} // namespace
} // namespace tunebox

CMidi::CMidi() : m_data(std::make_shared<tunebox::MidiData>()) {}

CMidi::~CMidi() {
    if (tunebox::isOwner(m_data.get())) {
        tunebox::g_owner.reset();
        ++tunebox::g_generation;
        tunebox::haltMusic();
    }
    if (m_data->music)
        Mix_FreeMusic(m_data->music);
}

bool CMidi::Load(const QString& path) {
    Stop();
    if (m_data->music)
        Mix_FreeMusic(m_data->music);
    m_data->music = nullptr;
    if (!m_data->device)
        m_data->device = tunebox::Device::Acquire();
    m_data->path.clear();
    if (!m_data->device || path.isEmpty() || !tunebox::isWholeMidiFile(path))
        return false;
    // The synthesizer takes its whole sound bank into memory, well over a hundred megabytes,
    // so the music is opened by its first play: switched off, it costs nothing.
    m_data->path = path;
    return true;
}

void CMidi::SetCallBackWnd(MciNotifyReceiver receiver) {
    m_data->receiver = std::move(receiver);
}

bool CMidi::Play() {
    if (!m_data->music && !m_data->path.isEmpty()) {
        m_data->music = Mix_LoadMUS(m_data->path.toUtf8().constData());
        if (!m_data->music)
            m_data->path.clear();
    }
    if (!m_data->music)
        return false;
    tunebox::cutShort(MCI_NOTIFY_SUPERSEDED); // whichever player was sounding
    ++tunebox::g_generation;
    if (Mix_PlayMusic(m_data->music, 1) != 0)
        return false;
    tunebox::g_owner = m_data;
    return true;
}

void CMidi::Stop() {
    if (tunebox::isOwner(m_data.get()))
        tunebox::cutShort(MCI_NOTIFY_ABORTED);
}

bool CMidi::IsPlaying() const {
    return tunebox::isOwner(m_data.get()) && Mix_PlayingMusic();
}
