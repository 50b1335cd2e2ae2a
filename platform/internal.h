// Pieces of the game library that both backends share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One line on stderr: "tarnhollow: <operation>: <path>: <reason>".
void ReportFailure(const char* operation, const std::string& path,
                   const std::string& reason);

// Folder that relative game paths resolve against.
void SetBaseDirectory(const std::string& dir);
std::string BaseDirectory();       // default: folder of /proc/self/exe

// "media\chara\yusya.png" -> host path. Backslashes are separators; a
// relative path is taken from BaseDirectory(); each component is matched
// exactly first, then case-insensitively. Returns false (and the path as
// far as it got in *out) when no file or folder matches.
bool ResolveGamePath(const char* gamePath, std::string* out);

// A decoded picture, 8-bit RGBA, rows top to bottom.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;   // width * height * 4
};
// The whole of a regular file; false (with *reason) when it cannot be read.
bool ReadWholeFile(const std::string& hostPath, std::vector<uint8_t>* data, std::string* reason);

// PNG through libpng. false (with *reason) when missing or undecodable.
bool DecodePng(const std::string& hostPath, Rgba* out, std::string* reason);
// BMP (24- or 32-bit); black is transparent in a 24-bit file.
bool DecodeBmp(const std::string& hostPath, Rgba* out, std::string* reason);
// By extension, either of the two.
bool DecodeImage(const std::string& hostPath, Rgba* out, std::string* reason);

// A decoded sound: signed 16-bit samples, channels interleaved.
struct Pcm {
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;
    size_t Frames() const { return channels ? samples.size() / channels : 0; }
};
// WAV (8- or 16-bit PCM) or MP3 (layer III, through libmpg123), by
// extension. false (with *reason) when missing, cut short, undecodable, or
// not something the mixer could play (MixerCanConvert with the mixer's
// own format), so a file fails alike with a device, without one, and in
// the test backend.
bool DecodeSound(const std::string& hostPath, Pcm* out, std::string* reason);

// The format the mixer is opened in; the device may settle on another.
const int kMixerRate = 44100;
const int kMixerChannels = 2;
// Whether SDL can convert `frames` 16-bit frames of `channels` at `rate` to
// 16-bit at mixRate and mixChannels: the rate lies in what a sound file
// can sensibly hold, the sound is not empty, and SDL's working buffer for
// the conversion, whose length is an int, would not overflow. false with
// *reason otherwise. Below 1000 samples a second a sound could hold nothing
// above 500 Hz; no real file is made so.
const int kMinSoundRate = 1000;
const int kMaxSoundRate = 384000;
bool MixerCanConvert(size_t frames, int channels, int rate, int mixRate, int mixChannels,
                     std::string* reason);

// Shift-JIS (CP932) -> UTF-8.
std::string ShiftJisToUtf8(const char* text, int byteCount);
// Widths of Shift-JIS characters: true when the byte starts a two-byte one.
bool IsShiftJisLead(unsigned char byte);

// Text files, shared by both backends. OpenReadFile: a positive handle, 0
// on failure (reported). ReadFileLine: the bytes stored (at most size - 1,
// zero-terminated; only CR LF ends a line, a longer line continues with the
// next call), -1 for a bad handle, a null buffer or size < 1 (then nothing
// is written). IsReadFileAtEnd: 1 at the end, 0 before, -1 for a bad
// handle (non-zero, so a reader's loop ends). CloseAllReadFiles also starts
// the handle numbering afresh.
int OpenReadFile(const char* path);
int ReadFileLine(char* buffer, int size, int handle);
int IsReadFileAtEnd(int handle);
int CloseReadFile(int handle);
void CloseAllReadFiles();

// DirectInput set-1 scan code for an SDL scancode value (0 if unmapped).
int ScanCodeFromSdl(int sdlScancode);

}  // namespace platform
