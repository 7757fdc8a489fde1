// The project form of a game: a directory with game.json (the manifest),
// code as text files, pictures as PNG, sounds and other files as they are.
// Reading fills the game tables the loader fills; writing saves them.
#pragma once

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A bad project: the message names the file and the field.
class ProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the loaded game as a project into dir (created when missing).
void SaveProject(const std::string& dir);
// Reads a project into the game tables. ProjectError listing every problem
// (up to 50) when it is bad; otherwise the warnings about code that
// compiles but looks mistaken (each a message of its own, maybe several lines).
std::vector<std::string> LoadProject(const std::string& dir);
// The files the manifest of the last project read names (game.json aside),
// as it names them, whether they could be read or not.
std::set<std::string>& ProjectFiles();
// The first 50 messages, then "(only the first 50 of N WHAT are shown)".
std::vector<std::string> Capped(std::vector<std::string> messages, const char* what);

// ---- helpers shared by the tool's files ----
// Stored 8-bit text to UTF-8 (each byte is the code point of that value)
// and back; ProjectError naming where when a character does not fit.
std::string TextToUtf8(const std::string& text);
std::string Utf8ToText(const std::string& utf8, const std::string& where);

struct RImage {
  int width = 0, height = 0;
  int channels = 4;  // 4: R, G, B, A; 1: gray
  std::vector<uint8_t> pixels;
};
void WritePng(const std::string& path, const RImage& image);
// A PNG file as 8-bit R, G, B, A (4 channels) or grey (1); ProjectError
// when it cannot be read. ReadPng takes the picture decoded ahead when it
// is one (Tool_PngAhead.cpp).
RImage ReadPngFile(const std::string& path, int channels);
RImage ReadPng(const std::string& path, int channels);
// Decodes these pictures (path, channels) on a second thread, in this
// order, for the ReadPng calls that will ask for them; StopPngAhead ends it
// and drops what was not asked for.
void StartPngAhead(std::vector<std::pair<std::string, int>> pictures);
void StopPngAhead();

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
