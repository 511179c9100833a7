/*
 * Plays voices through OpenAL, on a sound device, into a wave file or into a loopback buffer mixed
 * on request. OpenOpenAlOutput checks a recording's path, lets PrepareProcess fix the process-wide
 * settings before OpenAL is first called, then opens device and context and hands both to
 * OpenAlOutput, which owns them. There a voice is a slot with an OpenAL source, and voices with
 * the same clip share one buffer. A voice needs its clip set before Play. One stopped by the
 * listener's pause is marked `held` and still reports as playing.
 */
#include "Engine/Audio/Backend/OpenAlOutput.h"

#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <optional>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace pelto {

namespace fs = std::filesystem;

namespace {

// OpenAL Soft reads its configuration once per process, at its first call: the playback backend
// and the wave writer's file are fixed from then on. The wave writer therefore always writes to one
// file in our own temporary folder, which is moved to the requested name when its device closes.
struct ProcessSetup {
    // Set by the first PrepareProcess and never cleared, because the library will not read its
    // settings again.
    bool done = false;
    // True only once the wave settings are written and the environment points at them.
    bool waveBackend = false;
    fs::path folder;
    fs::path waveFile;
};

ProcessSetup& Setup() {
    static ProcessSetup setup;
    return setup;
}

// Runs at exit. Setup()'s static was built before this was registered, so it is destroyed later
// and the folder path is still valid here. The error code overload keeps a failed removal from
// throwing.
void RemoveSetupFolder() {
    std::error_code ec;
    if (!Setup().folder.empty()) {
        fs::remove_all(Setup().folder, ec);
    }
}

// ALSA prints its own lines to stderr when there is no sound card; OpenAL loads it at run time,
// so the same library is loaded here first and told to keep quiet. A missing ALSA is no matter.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) {
        return;
    }
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) {
        setHandler(IgnoreAlsaError);
    }
    // Kept loaded for the process, so that OpenAL gets this very instance.
}

// Returns an error text, empty on success.
std::string PrepareProcess(AudioOutputKind kind) {
    ProcessSetup& s = Setup();
    // Only a switch between sound device and wave file is refused. Loopback passes after either,
    // as it opens its own kind of device, and a second recording passes after a first.
    if (s.done) {
        if (kind == AudioOutputKind::Wave && !s.waveBackend) {
            return "OpenAL was already set up for a sound device in this process; a wave file needs a fresh "
                   "process";
        }
        if (kind == AudioOutputKind::Default && s.waveBackend) {
            return "OpenAL was set up for a wave file in this process; the sound device is not available";
        }
        return {};
    }
    s.done = true;
    // The library's own log would add lines of its own to our one warning; a user's setting wins.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (kind != AudioOutputKind::Wave) {
        QuietenAlsa();
        return {};
    }
    std::string pattern = (fs::temp_directory_path() / "pelto-openal-XXXXXX").string();
    // mkdtemp writes the real name over the X's, so `pattern` holds the folder's path afterwards.
    if (!mkdtemp(pattern.data())) {
        return "cannot make a temporary folder for the wave writer's settings";
    }
    s.folder = pattern;
    std::atexit(RemoveSetupFolder);
    s.waveFile = s.folder / "output.wav";
    const fs::path conf = s.folder / "alsoft.conf";
    {
        // The enclosing block closes the stream, so the settings are on disk before OpenAL looks
        // for them.
        std::ofstream out(conf);
        out << "[general]\n"
            << "drivers = wave\n"
            << "frequency = " << Audio::kLoopbackFrequency << "\n"
            << "channels = stereo\n"
            << "sample-type = int16\n"
            << "[wave]\n"
            << "file = " << s.waveFile.string() << "\n";
        if (!out) {
            return "cannot write the wave writer's settings";
        }
    }
    // Unlike the log level, these two replace a user's own values: with another driver chosen,
    // nothing would be written to s.waveFile.
    setenv("ALSOFT_CONF", conf.string().c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    s.waveBackend = true;
    return {};
}

// Called from a destructor, so file errors are collected in `ec` and end in a warning instead of
// an exception.
void MoveFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (to.has_parent_path()) {
        fs::create_directories(to.parent_path(), ec);
    }
    fs::rename(from, to, ec);
    if (ec) {
        // Another file system: copy, then drop the original.
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            Log::Warningf("audio: cannot move the recording to {}: {}", to.string(), ec.message());
            return;
        }
        fs::remove(from, ec);
    }
}

// Finds out now, not when the recording ends, whether the file can be written; leaves an existing
// file as it was.
std::string CheckWritable(const fs::path& file) {
    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    {
        // Append mode creates a missing file but does not cut an existing one. If the probe
        // created the file, it is removed again below.
        std::ofstream probe(file, std::ios::binary | std::ios::app);
        if (!probe) {
            return fmt::format("cannot write the recording {}", file.string());
        }
    }
    if (!existed) {
        fs::remove(file, ec);
    }
    return {};
}

// Calls beginning with `al` act on the current context, so this object's context has to stay
// current while it is in use. Voice ids index voices_; slots are never removed, only marked unused
// and listed in free_ for the next CreateVoice, so the ids of other voices stay valid.
class OpenAlOutput final : public AudioOutput {
public:
    OpenAlOutput(AudioOutputChoice choice, ALCdevice* device, ALCcontext* context)
        : choice_(std::move(choice)), device_(device), context_(context),
          start_(std::chrono::steady_clock::now()) {
        float32_ = alIsExtensionPresent("AL_EXT_FLOAT32");
        directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels");
        disconnectExt_ = alcIsExtensionPresent(device_, "ALC_EXT_disconnect");
        if (choice_.kind == AudioOutputKind::Loopback) {
            // Stays null for the other kinds, which is how Render knows to refuse.
            render_ =
                reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
        }
    }

    ~OpenAlOutput() override {
        // The order matters: OpenAL will not delete a buffer that a source still uses, so sources
        // go first. The context must then be released before it is destroyed, and destroyed before
        // its device is closed. A recording is moved last, when the writer has finished with the
        // file.
        for (Voice& v : voices_) {
            if (v.used && v.source) {
                alDeleteSources(1, &v.source);
            }
        }
        for (auto& [clip, buffer] : buffers_) {
            alDeleteBuffers(1, &buffer.id);
        }
        if (alcGetCurrentContext() == context_) {
            alcMakeContextCurrent(nullptr);
        }
        alcDestroyContext(context_);
        alcCloseDevice(device_);
        if (choice_.kind == AudioOutputKind::Wave) {
            MoveFile(Setup().waveFile, choice_.file);
        }
    }

    AudioOutputKind kind() const override { return choice_.kind; }

    // Reuses the id freed last: after voices 0 and 2 are destroyed in that order, the next one
    // gets 2.
    int CreateVoice() override {
        int id;
        if (!free_.empty()) {
            id = free_.back();
            free_.pop_back();
        } else {
            id = static_cast<int>(voices_.size());
            voices_.emplace_back();
        }
        Voice& v = voices_[static_cast<size_t>(id)];
        v = Voice{};
        v.used = true;
        // Clears any older error, so that the check below speaks of alGenSources alone.
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            // The id stays usable with source 0: the other methods skip their OpenAL calls for it
            // and State reports Stopped, so callers need no special case.
            v.source = 0;
            if (!warnedSources_) {
                warnedSources_ = true;
                Log::Warning("audio: the device has no more sources; further sounds are dropped");
            }
            return id;
        }
        // Every sound is heard as it is: no position, no distance, stereo clips straight to the speakers.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0);
        if (directChannels_) {
            alSourcei(v.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        }
        return id;
    }

    void DestroyVoice(int voice) override {
        Voice& v = At(voice);
        if (v.source) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
        }
        // Lets go of the clip and clears `used`, so At rejects this id until CreateVoice hands it
        // out again.
        v = Voice{};
        free_.push_back(voice);
    }

    void SetClip(int voice, const std::shared_ptr<AudioClip>& clip) override {
        Voice& v = At(voice);
        // Sources are synced every frame, mostly with the clip they already have; going on here
        // would cut the sound off each time.
        if (v.clip == clip) {
            return;
        }
        v.clip = clip;
        v.held = false;
        if (!v.source) {
            return;
        }
        // OpenAL refuses a new buffer on a playing or paused source, so it is stopped and emptied
        // first. An empty clip, or one the device refuses, leaves hasBuffer false and Play then
        // does nothing.
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        v.hasBuffer = false;
        if (clip && clip->frames() > 0) {
            // The first use of a deferred clip makes its samples here, so this call can take time
            // or throw what samples() throws.
            const ALuint buffer = BufferFor(clip);
            if (buffer) {
                alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
                v.hasBuffer = true;
            }
        }
    }

    void SetParams(int voice, float gain, float pitch, bool loop) override {
        Voice& v = At(voice);
        if (!v.source) {
            return;
        }
        // Only changes are sent. This works because the defaults in Voice (1, 1 and no loop) are
        // also those of a new OpenAL source.
        if (gain != v.gain) {
            alSourcef(v.source, AL_GAIN, gain);
            v.gain = gain;
        }
        if (pitch != v.pitch) {
            alSourcef(v.source, AL_PITCH, pitch);
            v.pitch = pitch;
        }
        if (loop != v.loop) {
            alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            v.loop = loop;
        }
    }

    void Play(int voice, double fromSeconds) override {
        Voice& v = At(voice);
        v.held = false;
        if (!v.source || !v.hasBuffer) {
            return;
        }
        // Puts a playing or paused source back at its beginning. The offset set next is kept until
        // alSourcePlay, so fromSeconds = 2 starts two seconds in.
        alSourceRewind(v.source);
        if (fromSeconds > 0) {
            alSourcef(v.source, AL_SEC_OFFSET, static_cast<float>(fromSeconds));
        }
        alSourcePlay(v.source);
        // Played and then paused at once, because only a paused source can be held: one that was
        // not started would report Stopped.
        if (listenerPaused_) {
            alSourcePause(v.source);
            v.held = true;
        }
    }

    void Stop(int voice) override {
        Voice& v = At(voice);
        v.held = false;
        if (v.source) {
            alSourceStop(v.source);
        }
    }

    void Pause(int voice) override {
        Voice& v = At(voice);
        if (!v.source) {
            return;
        }
        // With `held` cleared, the end of the listener's pause passes this voice over and it stays
        // paused.
        if (v.held) {
            v.held = false; // already held by the device: now it is paused by itself
            return;
        }
        if (SourceState(v) == AL_PLAYING) {
            alSourcePause(v.source);
        }
    }

    void Resume(int voice) override {
        Voice& v = At(voice);
        if (!v.source || v.held || SourceState(v) != AL_PAUSED) {
            return;
        }
        // Nothing may sound yet, so the voice is only marked; SetListenerPaused(false) starts it.
        if (listenerPaused_) {
            v.held = true;
        } else {
            alSourcePlay(v.source);
        }
    }

    VoiceState State(int voice) const override {
        const Voice& v = At(voice);
        if (!v.source) {
            return VoiceState::Stopped;
        }
        // AL_INITIAL, the state of a source that was never played or was rewound, falls to the
        // default together with AL_STOPPED.
        switch (SourceState(v)) {
        case AL_PLAYING:
            return VoiceState::Playing;
        case AL_PAUSED:
            return v.held ? VoiceState::Playing : VoiceState::Paused;
        default:
            return VoiceState::Stopped;
        }
    }

    double Time(int voice) const override {
        const Voice& v = At(voice);
        if (!v.source) {
            return 0;
        }
        ALfloat seconds = 0;
        alGetSourcef(v.source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    void SetTime(int voice, double seconds) override {
        Voice& v = At(voice);
        if (v.source && v.hasBuffer) {
            // hasBuffer implies that v.clip is set, so it needs no null check.
            const double length = v.clip->length();
            alSourcef(v.source, AL_SEC_OFFSET, static_cast<float>(std::clamp(seconds, 0.0, length)));
        }
    }

    void SetListenerPaused(bool paused) override {
        if (paused == listenerPaused_) {
            return;
        }
        listenerPaused_ = paused;
        for (Voice& v : voices_) {
            if (!v.used || !v.source) {
                continue;
            }
            // Only voices sounding now become held. If one voice plays and another was paused by
            // its own source, setting and clearing the listener's pause brings back the first
            // alone.
            if (paused && SourceState(v) == AL_PLAYING) {
                alSourcePause(v.source);
                v.held = true;
            } else if (!paused && v.held) {
                alSourcePlay(v.source);
                v.held = false;
            }
        }
    }

    void EndFrame(double seconds) override {
        DropUnusedBuffers();
        // Asked each frame until the loss is seen; lost_ then keeps the warning to one line.
        if (disconnectExt_ && !lost_) {
            ALCint connected = ALC_TRUE;
            alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
            if (!connected) {
                lost_ = true;
                Log::Warning("audio: the sound device was lost; sound is off");
            }
        }
        if (choice_.kind == AudioOutputKind::Wave) {
            // The wave writer records in real time; a headless run keeps pace so the recording
            // matches what the game played, moment for moment.
            playedSeconds_ += seconds;
            // Counted from start_ and not from now, so that small oversleeps do not add up: after
            // 60 frames of 1/60 s it is start_ plus 1 s. When a frame is late the time has already
            // passed and there is no wait.
            const auto due = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(playedSeconds_));
            std::this_thread::sleep_until(due);
        }
    }

    std::vector<float> Render(int frames) override {
        if (!render_) {
            return AudioOutput::Render(frames);
        }
        // Two floats per frame, the format the loopback context was created with: 480 frames give
        // 960 values. The render call counts frames, not values.
        std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * Audio::kLoopbackChannels);
        if (frames > 0) {
            render_(device_, out.data(), frames);
        }
        return out;
    }

private:
    struct Voice {
        bool used = false;
        // 0 when the device had no source left to give.
        ALuint source = 0;
        std::shared_ptr<AudioClip> clip;
        bool hasBuffer = false;
        bool held = false; // paused by the listener, not by its source
        // What OpenAL was last told, kept for comparison in SetParams.
        float gain = 1, pitch = 1;
        bool loop = false;
    };
    struct Buffer {
        // Weak, so that the cache does not keep a clip alive when its last owner is gone.
        std::weak_ptr<AudioClip> clip;
        ALuint id = 0;
    };

    Voice& At(int voice) { return const_cast<Voice&>(static_cast<const OpenAlOutput*>(this)->At(voice)); }
    // Throws for an id out of range and for a slot whose voice was destroyed.
    const Voice& At(int voice) const {
        if (voice < 0 || voice >= static_cast<int>(voices_.size()) ||
            !voices_[static_cast<size_t>(voice)].used) {
            throw std::out_of_range("no such audio voice");
        }
        return voices_[static_cast<size_t>(voice)];
    }

    static ALint SourceState(const Voice& v) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Returns the clip's buffer, made at first use, or 0 when the device refuses it. The map is
    // keyed by address, and a new clip can land where a dead one was; lock() returns null for the
    // dead one, so its sound is not played under the new clip.
    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end()) {
            if (it->second.clip.lock() == clip) {
                return it->second.id;
            }
            alDeleteBuffers(1, &it->second.id); // a freed clip's address, reused
            buffers_.erase(it);
        }
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        const auto& samples = clip->samples();
        const auto bytes = [](size_t n, size_t size) { return static_cast<ALsizei>(n * size); };
        if (float32_) {
            const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
            alBufferData(id, format, samples.data(), bytes(samples.size(), sizeof(float)), clip->frequency());
        } else {
            // Fallback without the float extension: samples become 16-bit integers, clamped first
            // so they fit. 0.5 gives 16383.5, which rounds to 16384.
            std::vector<int16_t> pcm(samples.size());
            for (size_t i = 0; i < samples.size(); ++i) {
                pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
            }
            const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
            alBufferData(id, format, pcm.data(), bytes(pcm.size(), sizeof(int16_t)), clip->frequency());
        }
        // One check covers both making and filling the buffer. A refusal is not remembered, so the
        // next voice given this clip tries again.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            Log::Warningf("audio: the device refused the clip \"{}\"", clip->name());
            return 0;
        }
        buffers_[clip.get()] = Buffer{clip, id};
        return id;
    }

    // A clip no source holds any more has no owner left that could play it again.
    void DropUnusedBuffers() {
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            // A voice with a buffer attached also holds its clip, so an expired clip's buffer is
            // on no source and OpenAL will let it be deleted.
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.id);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    AudioOutputChoice choice_;
    ALCdevice* device_;
    ALCcontext* context_;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    std::vector<Voice> voices_;
    // Ids of destroyed voices, taken from the back.
    std::vector<int> free_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    bool float32_ = false;
    bool directChannels_ = false;
    bool disconnectExt_ = false;
    bool listenerPaused_ = false;
    bool warnedSources_ = false;
    bool lost_ = false;
    // Together with playedSeconds_ it sets the pace of a recording in EndFrame.
    std::chrono::steady_clock::time_point start_;
    double playedSeconds_ = 0;
};

} // namespace

// On failure returns null with the reason in `error`, having closed whatever was opened by then.
std::unique_ptr<AudioOutput> OpenOpenAlOutput(const AudioOutputChoice& choice, std::string& error) {
    if (choice.kind == AudioOutputKind::Wave) {
        // Comes before PrepareProcess so that a bad path does not use up the one setup the process
        // gets.
        error = CheckWritable(choice.file);
        if (!error.empty()) {
            return nullptr;
        }
    }
    error = PrepareProcess(choice.kind);
    if (!error.empty()) {
        return nullptr;
    }
    ALCdevice* device = nullptr;
    std::vector<ALCint> attributes;
    if (choice.kind == AudioOutputKind::Loopback) {
        // A null device asks the library itself, as no device is open yet.
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            error = "OpenAL has no loopback device";
            return nullptr;
        }
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        device = open ? open(nullptr) : nullptr;
        if (!device) {
            error = "OpenAL cannot open a loopback device";
            return nullptr;
        }
        // Must agree with Render, which sizes its buffer for stereo floats. HRTF is off so that
        // the mix is not filtered for headphones.
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      Audio::kLoopbackFrequency,
                      ALC_HRTF_SOFT,
                      ALC_FALSE};
    } else {
        device = alcOpenDevice(nullptr);
        if (!device) {
            error = choice.kind == AudioOutputKind::Wave
                        ? fmt::format("cannot open the wave writer for {}", choice.file.string())
                        : std::string("no sound device could be opened");
            return nullptr;
        }
    }
    // Room for many short effects at once; the library's default stops at 256.
    attributes.insert(attributes.end(), {ALC_MONO_SOURCES, 1000, ALC_STEREO_SOURCES, 24, 0});
    // The attributes are pairs of key and value, and the 0 added last ends the list.
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (!context) {
        // Read before the device is closed, since the error belongs to it.
        const ALCenum code = alcGetError(device);
        alcCloseDevice(device);
        error = fmt::format("OpenAL cannot make a context ({})", code);
        return nullptr;
    }
    // Has to succeed before OpenAlOutput is built, because its constructor asks the current
    // context for extensions.
    if (!alcMakeContextCurrent(context)) {
        alcDestroyContext(context);
        alcCloseDevice(device);
        error = "OpenAL cannot make its context current";
        return nullptr;
    }
    return std::make_unique<OpenAlOutput>(choice, device, context);
}

} // namespace pelto
