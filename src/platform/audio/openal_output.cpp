/*
 * Plays sounds through one OpenAL device and context. start gets its buffer from buffer_for, which
 * fills it on first use and stores it in the sound's own backend handle. A generation number
 * shared by the whole file goes up on each successful open and on close, and so tells whether a
 * stored buffer belongs to the present device. Calls on a source do nothing while the output is
 * closed or the id is 0.
 */
#include "platform/audio/openal_output.h"

#include <memory>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/audio_stream_wav.h"

namespace khv::platform {

namespace {

// A buffer that lives as long as the sound it was made from, and is deleted only while a context exists
// (the output outlives every sound it played, or closing it left nothing to delete).
struct BufferHandle {
    ALuint buffer = 0;
    uint64_t generation = 0;
    ~BufferHandle();
};

// Counts device openings: a buffer made for an earlier device is stale and is made again.
uint64_t g_generation = 0;

// The generation test matters because a later device may hand out the same buffer number again,
// and deleting by a stale number would hit another sound's buffer.
BufferHandle::~BufferHandle() {
    if (buffer != 0 && generation == g_generation && alcGetCurrentContext() != nullptr)
        alDeleteBuffers(1, &buffer);
}

}  // namespace

OpenAlOutput::~OpenAlOutput() { close(); }

bool OpenAlOutput::open() {
    if (is_open()) return true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) return false;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        // The context may exist but have failed to become current; it has to go before its device
        // is closed.
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    _device = device;
    _context = context;
    ++g_generation;
    return true;
}

void OpenAlOutput::close() {
    if (_context == nullptr) return;
    // A context must not be current when it is destroyed, and the device can close only after its
    // context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(_context));
    alcCloseDevice(static_cast<ALCdevice*>(_device));
    _context = nullptr;
    _device = nullptr;
    // Makes existing buffers stale at once: one made in generation 1 no longer matches after close
    // (2) or a new open (3).
    ++g_generation;
}

OpenAlOutput::SourceId OpenAlOutput::create_source() {
    if (!is_open()) return 0;
    // Clears any error left by an earlier call, so the check below sees only alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    // Relative to the listener at distance zero, so the listener's position does not affect the
    // sound.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    return source;
}

void OpenAlOutput::destroy_source(SourceId source) {
    if (!is_open() || source == 0) return;
    alSourceStop(source);
    // Detaches the buffer, since OpenAL refuses to delete one that a source still uses.
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
}

uint32_t OpenAlOutput::buffer_for(const AudioStreamWav& stream) {
    auto& handle = stream.backend_handle();
    if (handle) {
        auto* existing = static_cast<BufferHandle*>(handle.get());
        if (existing->generation == g_generation) return existing->buffer;
        handle.reset();
    }
    auto made = std::make_shared<BufferHandle>();
    made->generation = g_generation;
    alGetError();
    alGenBuffers(1, &made->buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& samples = stream.samples();
    alBufferData(made->buffer, stream.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), stream.mix_rate());
    // made still owns the buffer, so returning deletes it. The handle stays empty and the next
    // start tries again.
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALuint buffer = made->buffer;
    handle = std::move(made);
    return buffer;
}

void OpenAlOutput::start(SourceId source, const AudioStreamWav& stream, double offset, double gain,
                         double pitch, bool loop) {
    if (!is_open() || source == 0 || stream.frame_count() == 0) return;
    const ALuint buffer = buffer_for(stream);
    if (buffer == 0) return;
    // OpenAL does not let the buffer of a playing or paused source be changed.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, static_cast<ALfloat>(gain));
    alSourcef(source, AL_PITCH, static_cast<ALfloat>(pitch));
    // Set after the buffer, because the offset applies to the sound attached at that moment.
    alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
    alSourcePlay(source);
}

void OpenAlOutput::pause(SourceId source) {
    if (is_open() && source != 0) alSourcePause(source);
}

void OpenAlOutput::resume(SourceId source) {
    if (!is_open() || source == 0) return;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // Playing a source that already plays would restart it from the beginning.
    if (state == AL_PAUSED) alSourcePlay(source);
}

void OpenAlOutput::stop(SourceId source) {
    if (is_open() && source != 0) alSourceStop(source);
}

void OpenAlOutput::set_gain(SourceId source, double gain) {
    if (is_open() && source != 0) alSourcef(source, AL_GAIN, static_cast<ALfloat>(gain));
}

void OpenAlOutput::set_pitch(SourceId source, double pitch) {
    if (is_open() && source != 0) alSourcef(source, AL_PITCH, static_cast<ALfloat>(pitch));
}

}  // namespace khv::platform
