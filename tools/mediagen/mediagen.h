// The media generator: writes every file of the game's media folder from
// the sources under media/ in the repository. Deterministic: the same
// sources give the same bytes.
#pragma once
#include <string>

// Pictures (PNG, the two BMP files) and the stage file. false on failure,
// with a message on stderr.
bool GenerateImages(const std::string& sourceDir, const std::string& mediaDir);

// Music and effects (MP3 through libmp3lame, WAV 16-bit PCM), 44.1 kHz.
bool GenerateSounds(const std::string& sourceDir, const std::string& mediaDir);
