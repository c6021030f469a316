// The checks of a module file on Windows: a 64-bit DLL for x64 whose
// headers and sections lie within the file.
#include <cstdint>
#include <string>

#include "ModuleBytes.h"

namespace kestav::host {

// Gives the first problem found, as words that start with `name`, or nothing when every check
// passes. What the file is comes first, then whether it is whole, so only a 64-bit x86 DLL is ever
// called damaged. A read compared directly with != also fails when it yields no value, since an
// empty optional equals no number.
std::optional<std::string> moduleFormatProblem(FileBytes& file, const std::string& name) {
  const std::string damaged = name + " is damaged: ";
  if (file.read<std::uint16_t>(0) != 0x5A4D) return name + " is not a DLL (no MZ header)";
  const std::uint32_t peHeader = file.read<std::uint32_t>(0x3C).value_or(0);
  if (file.read<std::uint32_t>(peHeader) != 0x00004550U)
    return name + " is not a DLL (no PE header)";
  if (file.read<std::uint16_t>(peHeader + 4) != 0x8664) {
    return name + " is not a 64-bit x86 DLL; the host is";
  }
  const std::uint16_t sectionCount = file.read<std::uint16_t>(peHeader + 6).value_or(0);
  const std::uint16_t optionalSize = file.read<std::uint16_t>(peHeader + 20).value_or(0);
  const std::uint16_t characteristics = file.read<std::uint16_t>(peHeader + 22).value_or(0);
  if ((characteristics & 0x2000U) == 0) return name + " is a program, not a DLL";
  // Summed in 64 bits, so a large header offset cannot wrap: a PE header at 128 with 240 optional
  // bytes puts the table at 392.
  const std::uint64_t sectionTable = std::uint64_t{peHeader} + 24 + optionalSize;
  // A symbol table (mingw-w64 keeps one) ends with its string table, which
  // states its own length: the file's last bytes.
  const std::uint32_t symbolTable = file.read<std::uint32_t>(peHeader + 12).value_or(0);
  const std::uint32_t symbolCount = file.read<std::uint32_t>(peHeader + 16).value_or(0);
  if (symbolTable != 0) {
    // Each symbol takes 18 bytes: a table at 1000 with 10 symbols has its strings at 1180.
    const std::uint64_t strings = std::uint64_t{symbolTable} + 18ULL * symbolCount;
    const std::optional<std::uint32_t> stringsSize = file.read<std::uint32_t>(strings);
    if (!stringsSize || !file.within(strings, *stringsSize)) {
      return damaged + "its symbol table runs past the end of the file (is it cut short?)";
    }
  }
  if (!file.within(sectionTable, 40ULL * sectionCount)) {
    return damaged + "its section table lies outside the file (is it cut short?)";
  }
  // The image as the system maps it: sections in ascending order, apart,
  // within the image's size, and the export and import tables inside it.
  const std::uint64_t optionalHeader = std::uint64_t{peHeader} + 24;
  // The data directories start 112 bytes in, so this size also covers the fields read at 56 and
  // 108 below.
  if (optionalSize < 112 || file.read<std::uint16_t>(optionalHeader) != 0x20B) {
    return damaged + "its optional header is not a 64-bit one";
  }
  const std::uint64_t imageSize = file.read<std::uint32_t>(optionalHeader + 56).value_or(0);
  std::uint64_t sectionsEnd = 0;
  for (std::uint16_t index = 0; index < sectionCount; ++index) {
    const std::uint64_t at = sectionTable + 40ULL * index;
    const std::uint32_t virtualSize = file.read<std::uint32_t>(at + 8).value_or(0);
    const std::uint32_t address = file.read<std::uint32_t>(at + 12).value_or(0);
    const std::uint32_t size = file.read<std::uint32_t>(at + 16).value_or(0);
    const std::uint32_t offset = file.read<std::uint32_t>(at + 20).value_or(0);
    // A section with no bytes in the file may state any offset.
    if (size != 0 && !file.within(offset, size)) {
      return damaged + "a section lies past the end of the file (is it cut short?)";
    }
    // Each section is compared only with the one before, so a table out of ascending order is
    // refused here too. After a section at 0x1000 of 0x1800 bytes, the next may start at 0x2800
    // but not at 0x2000.
    if (address < sectionsEnd) return damaged + "two sections overlap in memory";
    // Widened first: 0xFFFFF000 + 0x2000 would wrap to 0x1000 in 32 bits and pass the image check.
    sectionsEnd = std::uint64_t{address} + (virtualSize != 0 ? virtualSize : size);
    if (sectionsEnd > imageSize) return damaged + "a section lies past the end of its image";
  }
  const std::uint32_t directories = file.read<std::uint32_t>(optionalHeader + 108).value_or(0);
  const char* const kTables[] = {"export", "import"};
  // The header states how many directories it has; with fewer than two, the missing ones are not
  // read.
  for (std::uint32_t index = 0; index < std::min<std::uint32_t>(directories, 2); ++index) {
    const std::uint64_t at = optionalHeader + 112 + 8ULL * index;
    if (!file.within(at, 8)) return damaged + "its data directories lie outside the file";
    const std::uint32_t address = file.read<std::uint32_t>(at).value_or(0);
    const std::uint32_t size = file.read<std::uint32_t>(at + 4).value_or(0);
    // Address zero means the module has no such table.
    if (address != 0 && !inside(address, size, 0, imageSize)) {
      return damaged + "its " + kTables[index] + " table lies outside its image";
    }
  }
  return std::nullopt;
}

}  // namespace kestav::host
