// Fuzzes the INI reader (ini_open) and reading keys back: the input is the
// file. Every section and key the text names is looked up, then one key is
// written; it must read back, and the file written must reopen as the same
// text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Fuzz_Temp.h"
#include "system/System_Ini.h"

namespace {

// Names the writer stores as they are: no line breaks, and nothing that
// would read as another part of a line.
bool Plain(std::string_view s, std::string_view refused) {
  return s.find_first_of(refused) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzTempFile("fuzz.ini", data, size);
  CIniFile ini;
  if (!ini.Open(path)) return 0;
  // Candidate names, cut from the text the simple way.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> sections{""}, keys{""};
  for (size_t i = 0; i < text.size();) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(i, end - i);
    size_t open = line.find('['), close = line.find(']');
    if (open != std::string_view::npos && close != std::string_view::npos && open < close)
      sections.push_back(line.substr(open + 1, close - open - 1));
    if (size_t eq = line.find('='); eq != std::string_view::npos) keys.push_back(line.substr(0, eq));
    i = end + 1;
  }
  std::string value;
  for (std::string_view s : sections) {
    ini.SectionExists(s);
    for (std::string_view k : keys) {
      ini.KeyExists(s, k);
      ini.ReadString(s, k, value);
    }
  }
  std::string_view section = sections.back(), key = keys.back();
  if (!Plain(section, "]\r\n")) section = "fuzz";
  std::string_view trimmed = key.substr(std::min(key.find_first_not_of(" \t"), key.size()));
  if (!Plain(key, "=\r\n") || trimmed.starts_with(';') || trimmed.starts_with('[')) key = "k";
  if (!ini.WriteString(section, key, "v1")) std::abort();
  if (!ini.ReadString(section, key, value) || value != "v1") std::abort();
  CIniFile again;
  if (!again.Open(path) || again.Text() != ini.Text()) std::abort();
  ini.DeleteKey(section, key);
  ini.DeleteSection(section);
  return 0;
}
